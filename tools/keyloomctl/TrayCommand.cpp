// tray: the suite's tray icon hosted for a person. Its menu lists the mice found; choosing
// one prints (or applies) the profile stored for it; a language choice switches a running
// editor; a click starts the editor; the exit item ends the command.
#include "Commands.h"
#include "DeviceAccess.h"
#include "EditorProcess.h"
#include "FileIo.h"
#include "MessagePump.h"
#include "Output.h"
#include "PluginLoader.h"
#include "StoreSession.h"

#include <JQDriverInfo.h>
#include <Utf8Conversion.h>
#include <ZNSTray.h>

#include <CLI/CLI.hpp>
#include <json/json.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cwchar>
#include <map>
#include <memory>
#include <sstream>

namespace keyloomctl {
namespace {

// Codes the tray passes to Callback. kHostLanguageEvent travels the other way, through
// OnHostEvent, and has the same value as kClickEvent.
constexpr int kClickEvent = 0x01010101;
constexpr int kExitEvent = 0x01010102;
constexpr int kLanguageEvent = 0x01010105;
constexpr int kDeviceEvent = 0x01010201;
constexpr int kHostLanguageEvent = 0x01010101;

// The simulate and simulateState fields set by the command line come from DeviceOptions, which
// DeviceSession is built from.
struct TrayOptions : DeviceOptions {
    std::string language = "en";
    std::string icon;
    std::string editor;
    std::string profileName = "profile.json";
    bool apply = false;
};

// The language files the tray will offer: "Language/*.ini" beside this program, each with
// the id it declares.
std::vector<std::pair<std::string, int>> InstalledLanguages() {
    std::vector<std::pair<std::string, int>> found;
    const std::string folder = ExecutableFolder() + "/Language";
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        return found;
    }
    while (dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        // The name must be at least five characters and end in ".ini", so a file named just ".ini"
        // is skipped. Once found holds more than 64 entries, every later file is skipped.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".ini") != 0 || found.size() > 64) {
            continue;
        }
        // Read as the tray reads it: the files may be UTF-16.
        wchar_t value[64] = {};
        const std::wstring path = text::Utf8ToWide(folder + "/" + name);
        // A return of zero means the key is missing or empty. The value is parsed as hex, so "1A"
        // gives 26, and a non-hex value gives 0.
        if (GetPrivateProfileStringW(L"Setting", L"Language", L"", value, 64, path.c_str()) > 0) {
            found.emplace_back(name, static_cast<int>(std::wcstol(value, nullptr, 16)));
        }
    }
    closedir(directory);
    return found;
}

std::string FindIcon(const std::string& override) {
    // An --icon value is returned without checking that the file exists; only the two default
    // places are checked for read access.
    if (!override.empty()) {
        return override;
    }
    for (const std::string& candidate :
         {ExecutableFolder() + "/keyloomctl.ico",
          std::string(KEYLOOMCTL_INSTALLED_DATADIR) + "/keyloomctl.ico"}) {
        if (access(candidate.c_str(), R_OK) == 0) {
            return candidate;
        }
    }
    throw Failed("the tray icon keyloomctl.ico was not found beside the program or in " +
                 std::string(KEYLOOMCTL_INSTALLED_DATADIR) + " (use --icon FILE)");
}

class TrayHost {
public:
    TrayHost(const TrayOptions& options, const Io& io)
        : options_(options), io_(io), devices_(options, io) {
        TrayHost* expected = nullptr;
        if (!Current().compare_exchange_strong(expected, this)) {
            throw Failed("another tray runs in this process");
        }
    }
    ~TrayHost() { Current().store(nullptr); }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    int Run() {
        const std::optional<int> language = ParseLanguage(options_.language);
        if (!language) {
            throw Usage("unknown language \"" + options_.language + "\" (en, zh or a language id)");
        }
        language_ = *language;
        const std::string icon = FindIcon(options_.icon);
        // thread_ is recorded here and later handed to each EditorProcess.
        thread_ = OwnMessageQueue();
        // The window class the tray registers points into the library: it stays mapped.
        PluginLibrary library(kTrayLibrary, true);
        ZNSTray* tray = RegisterTray(library);
        // Releaser runs on every exit from Run, exceptions included. It clears the callback first,
        // so no event reaches the host while the icon is removed and the tray released. Because it
        // is declared after library, it is destroyed before library.
        struct Releaser {
            ZNSTray* tray;
            ~Releaser() {
                tray->SetEventCallback(nullptr);
                tray->RemoveIcon();
                tray->Release();
            }
        } releaser{tray};

        Json::Value list(Json::arrayValue);
        // The mice are scanned once. paths_ maps each unique id to its path, so a later device
        // event can find the mouse to apply a profile to.
        for (const FoundMouse& mouse : devices_.Scan().mice) {
            Json::Value entry;
            entry["DeviceID"] = static_cast<Json::UInt64>(mouse.uniqueId);
            entry["ModelName"] = mouse.model;
            list.append(entry);
            paths_[mouse.uniqueId] = mouse.path;
            io_.out << "device " << mouse.path << " " << mouse.model << " "
                    << Hex(mouse.uniqueId, 12) << "\n";
        }
        for (const auto& [file, id] : InstalledLanguages()) {
            io_.out << "language file " << file << " " << LanguageName(id) << "\n";
        }
        tray->SetEventCallback(&TrayHost::Callback);
        tray->SetDeviceList(JsonLine(list).c_str());
        Json::Value host;
        host["currentLanguage"] = language_;
        tray->OnHostEvent(kHostLanguageEvent, JsonLine(host).c_str());
        if (tray->CreateIcon(text::Utf8ToWide(icon).c_str(), L"keyloom") == 0) {
            throw Failed("the tray icon could not be shown (is a notification area there?)");
        }
        // The flush makes "tray ready" visible at once to a script reading the output.
        io_.out << "tray ready\n";
        io_.out.flush();

        const UINT message = EditorMessage();
        std::vector<bool> readable;
        // Each pass waits up to 200 ms for a message or input on stopFd. exit_ is set by Callback
        // during dispatch, and input on stopFd ends the loop too.
        while (!exit_) {
            PumpOnce({io_.stopFd}, 200, &readable, [&](const MSG& posted) {
                // Only thread messages (null hwnd) carrying the editor message and kMacrosChanged
                // are reported.
                if (posted.hwnd == nullptr && posted.message == message &&
                    posted.wParam == kMacrosChanged) {
                    Print("macros changed");
                }
            });
            // A finished editor is reported once and dropped, so a later click can start a new
            // one.
            if (editor_ != nullptr && !editor_->Running()) {
                Print("editor ended (exit code " + std::to_string(editor_->ExitCode()) + ")");
                editor_.reset();
            }
            if (readable[0]) {
                break;
            }
        }
        // An editor started from the tray is the person's: it stays open.
        if (editor_ != nullptr) {
            editor_->Detach();
        }
        return kExitDone;
    }

private:
    static std::atomic<TrayHost*>& Current() {
        static std::atomic<TrayHost*> current{nullptr};
        return current;
    }
    // The tray reports through a plain function on this thread, inside DispatchMessageW.
    static int Callback(int code, const char* text) {
        // Callback is a plain function with no user pointer, so it finds the host through the
        // slot. CommandError is caught so it never unwinds through DispatchMessageW, and the
        // return is always 0.
        if (TrayHost* host = Current().load()) {
            try {
                host->OnEvent(code, text == nullptr ? "" : text);
            } catch (const CommandError& error) {
                host->io_.err << "keyloomctl: " << error.what() << "\n";
            }
        }
        return 0;
    }

    void Print(const std::string& line) {
        io_.out << line << "\n";
        io_.out.flush();
    }

    static Json::Value Parse(const std::string& text) {
        Json::CharReaderBuilder builder;
        builder["stackLimit"] = 32;
        Json::Value value;
        std::string errors;
        std::istringstream stream(text);
        // The parse result is ignored; on failure the checks made by callers fail and the event is
        // dropped.
        Json::parseFromStream(builder, stream, &value, &errors);
        return value;
    }

    void OnEvent(int code, const std::string& text) {
        if (code == kClickEvent) {
            // Only one editor runs at a time, and a click while it runs just reports its pid.
            if (editor_ != nullptr && editor_->Running()) {
                Print("editor already running (pid " + std::to_string(editor_->Pid()) + ")");
                return;
            }
            EnsureMacroFolder();
            editor_ =
                std::make_unique<EditorProcess>(FindEditor(options_.editor), thread_, language_);
            Print("editor started (pid " + std::to_string(editor_->Pid()) + ")");
        } else if (code == kExitEvent) {
            Print("exit");
            exit_ = true;
        } else if (code == kLanguageEvent) {
            const Json::Value event = Parse(text);
            if (!event["currentLanguage"].isUInt()) {
                return;
            }
            // Only the low 16 bits are kept, so 0x12345 gives 0x2345.
            language_ = static_cast<int>(event["currentLanguage"].asUInt() & 0xFFFF);
            Print("language " + LanguageName(language_));
            if (editor_ != nullptr && editor_->Running() && !editor_->SwitchLanguage(language_)) {
                io_.err << "keyloomctl: the editor did not take the language\n";
            }
        } else if (code == kDeviceEvent) {
            OnDevice(Parse(text));
        } else {
            // Other codes are printed as an offset, so 0x01010103 prints "menu command 3".
            Print("menu command " + std::to_string(code - 0x01010100));
        }
    }

    void OnDevice(const Json::Value& device) {
        if (!device["DeviceID"].isUInt64()) {
            return;
        }
        const uint64_t id = device["DeviceID"].asUInt64();
        const auto found = paths_.find(id);
        // An id missing from the scan still gets its profile printed under the path "?", but it is
        // never applied.
        const std::string path = found == paths_.end() ? std::string("?") : found->second;
        Print("device chosen " + path + " " + Hex(id, 12));
        StoreSession store;
        const char* profile = nullptr;
        // Profiles are read from user 0, in the folder named by the mouse's unique id.
        if (store->ReadProfile(0, id, text::Utf8ToWide(options_.profileName).c_str(), &profile) ==
                0 ||
            profile == nullptr) {
            Print(
                "no profile stored for this mouse (store one with: keyloomctl store write "
                "profile --folder " +
                std::to_string(id) + " " + options_.profileName + ")");
            return;
        }
        // The stored profile is printed before any attempt to apply it.
        io_.out << profile;
        if (options_.apply && found != paths_.end()) {
            OpenDevice mouse(devices_.Driver(), path);
            Print(mouse->ApplyProfile(profile) != 0 ? "profile applied"
                                                    : "the mouse did not take the profile");
        }
        io_.out.flush();
    }

    // options_ and io_ are references and must outlive the host. AddTrayCommand keeps options
    // alive through its shared_ptr.
    const TrayOptions& options_;
    const Io& io_;
    DeviceSession devices_;
    std::map<uint64_t, std::string> paths_;
    std::unique_ptr<EditorProcess> editor_;
    DWORD thread_ = 0;
    int language_ = kEnglish;
    bool exit_ = false;
};

}  // namespace

void AddTrayCommand(CLI::App& app, const Io& io, Action& action) {
    auto options = std::make_shared<TrayOptions>();
    CLI::App* tray = app.add_subcommand(
        "tray", "Show the suite's tray icon: the mice, the languages, the editor on a click");
    tray->add_option("--language", options->language, "en or zh (or a language id); default en");
    tray->add_option("--icon", options->icon, "the .ico file to show");
    tray->add_option("--editor", options->editor, "the editor program a click starts");
    tray->add_option("--profile-name", options->profileName,
                     "name of the profile record kept per mouse (UserData/0/<unique id>/NAME)");
    tray->add_flag("--apply", options->apply, "apply a chosen mouse's stored profile to it");
    tray->add_flag("--simulate", options->simulate, "list the simulated mouse");
    tray->add_option("--simulate-state", options->simulateState,
                     "keep the simulated mouse's state in this file");
    tray->callback([options, &io, &action] {
        action = [options, &io] {
            // The host exists only while the action runs, so the slot is free again after it
            // returns or throws.
            TrayHost host(*options, io);
            return host.Run();
        };
    });
}

}  // namespace keyloomctl
