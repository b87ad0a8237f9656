// hotkey capture / hotkey watch: the hotkey service for a person.
#include "Commands.h"
#include "FileIo.h"
#include "MessagePump.h"
#include "Output.h"
#include "PluginLoader.h"

#include <ZNHotKey.h>

#include <CLI/CLI.hpp>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace keyloomctl {
namespace {

struct HotKeyOptions {
    bool alone = false;
    bool json = false;
    // Seconds; 0 makes capture wait until interrupted.
    double timeout = 60;
    // Seconds; 0 makes watch run until interrupted.
    double forSeconds = 0;
    std::vector<std::string> keys;
};

constexpr uint32_t kAnyKey = hotkey::AnyKeyFlag;

struct ModifierName {
    uint32_t bit;
    const char* name;
};
// Each modifier is one bit of the code's second byte, and the low byte holds the key's number. So
// 0x0300 reads "LCtrl+LShift", and 0x0174 reads LCtrl plus the name of key 0x74.
constexpr ModifierName kModifiers[] = {{0x0100, "LCtrl"}, {0x0200, "LShift"}, {0x0400, "LAlt"},
                                       {0x0800, "LWin"},  {0x1000, "RCtrl"},  {0x2000, "RShift"},
                                       {0x4000, "RAlt"},  {0x8000, "RWin"}};

// Reports come from the hotkey object's worker thread through a plain function without a
// context, so the one listening command of the process is reached through this.
class Reports {
public:
    static std::atomic<Reports*>& Current() {
        static std::atomic<Reports*> current{nullptr};
        return current;
    }
    // Runs on the hotkey worker thread; a report arriving while no Reports is current is dropped.
    static void Callback(int32_t code) {
        if (Reports* reports = Current().load()) {
            reports->Push(static_cast<uint32_t>(code));
        }
    }
    Reports() {
        Reports* expected = nullptr;
        // Only one instance may be current; a second throws instead of taking over the callback
        // target.
        if (!Current().compare_exchange_strong(expected, this)) {
            throw Failed("another hotkey command runs in this process");
        }
    }
    ~Reports() { Current().store(nullptr); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    int Fd() const { return wake_.ReadFd(); }
    std::deque<uint32_t> Take() {
        // The pipe is drained before the queue is taken. A code pushed after the drain either
        // lands in this batch or leaves a byte that wakes the next poll, so none waits unseen.
        wake_.Drain();
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(codes_, {});
    }

private:
    void Push(uint32_t code) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // At most 4096 codes wait; further reports are dropped, though the pipe is still
            // notified.
            if (codes_.size() < 4096) {
                codes_.push_back(code);
            }
        }
        wake_.Notify();
    }
    std::mutex mutex_;
    std::deque<uint32_t> codes_;
    WakePipe wake_;
};

// The hotkey object with its entries; entries and object go on the thread that made them.
class HotKeySession {
public:
    // library_ is declared before hotKey_, so the plug-in library is loaded before RegisterHotKey
    // uses it. It is destroyed only after Release in the destructor body.
    HotKeySession() : library_(kHotKeyLibrary), hotKey_(RegisterHotKey(library_)) {}
    ~HotKeySession() {
        // Every added entry is removed with the same callback, duplicates included, before the
        // object is released.
        for (uint32_t code : added_) {
            hotKey_->RemoveHotKey(code, &Reports::Callback);
        }
        hotKey_->Release();
    }
    HotKeySession(const HotKeySession&) = delete;
    HotKeySession& operator=(const HotKeySession&) = delete;

    void Add(uint32_t code) {
        hotKey_->AddHotKey(code, &Reports::Callback);
        added_.push_back(code);
    }
    std::string KeyName(uint32_t vk) const {
        const char* name = nullptr;
        // A nonzero result with a name counts as found; otherwise the name is empty.
        if (hotKey_->GetKeyName(vk, &name) != 0 && name != nullptr) {
            return name;
        }
        return {};
    }
    // A report's code as a person reads it: modifiers, then the key's name.
    std::string Describe(uint32_t code) const {
        std::string text;
        for (const ModifierName& modifier : kModifiers) {
            if ((code & modifier.bit) != 0) {
                text += (text.empty() ? "" : "+") + std::string(modifier.name);
            }
        }
        // Without a key byte only the modifiers are printed; a key the plug-in cannot name prints
        // as "VK 0x74".
        const uint32_t vk = code & 0xFF;
        if (vk != 0) {
            std::string name = KeyName(vk);
            text += (text.empty() ? "" : "+") + (name.empty() ? "VK " + Hex(vk, 2) : name);
        }
        return text;
    }
    // A key as a person names it: a name 'hotkey capture' prints, a modifier, or a code.
    std::optional<uint32_t> ParseKey(const std::string& key) const {
        auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        };
        const std::string wanted = lower(key);
        for (const ModifierName& modifier : kModifiers) {
            if (lower(modifier.name) == wanted) {
                return modifier.bit;
            }
        }
        for (uint32_t vk = 1; vk < 256; ++vk) {
            const std::string name = KeyName(vk);
            if (!name.empty() && lower(name) == wanted) {
                return vk;
            }
        }
        if (wanted.size() > 2 && wanted.size() <= 6 && wanted.compare(0, 2, "0x") == 0 &&
            std::all_of(wanted.begin() + 2, wanted.end(),
                        [](unsigned char c) { return std::isxdigit(c); })) {
            const uint32_t code = static_cast<uint32_t>(std::stoul(wanted, nullptr, 16));
            if (code != 0) {
                return code;
            }
        }
        return std::nullopt;
    }

private:
    PluginLibrary library_;
    ZNHotKey* hotKey_;
    std::vector<uint32_t> added_;
};

void PrintKey(const Io& io, bool json, const HotKeySession& session, uint32_t code) {
    // Only the modifier byte and the key byte are kept; Hex with four digits prints 0x174 as
    // "0x0174".
    const uint32_t key = code & 0xFFFF;
    if (json) {
        Json::Value line;
        line["code"] = key;
        line["name"] = session.Describe(key);
        io.out << JsonLine(line) << "\n";
    } else {
        io.out << Hex(key, 4) << " " << session.Describe(key) << "\n";
    }
    // Flushed per line, so a reader sees each key as it comes, even through a pipe.
    io.out.flush();
}

std::chrono::steady_clock::time_point Deadline(double seconds) {
    // Truncated to whole milliseconds: 0.5 becomes 500 ms.
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

int RunCapture(const HotKeyOptions& options, const Io& io) {
    // Made first and so destroyed last: the session removes its entries while the callback target
    // is still set.
    Reports reports;
    HotKeySession session;
    OwnMessageQueue();
    // With --alone the no-modifiers flag joins the any-key entry.
    session.Add(options.alone ? kAnyKey | hotkey::NoModifiersFlag : kAnyKey);
    io.err << "press a key or a combination\n";
    const auto deadline = Deadline(options.timeout);
    std::vector<bool> readable;
    for (;;) {
        // Wakes at least every 100 ms, so the deadline is checked about that often. readable[0]
        // goes unused because Take collects whatever arrived.
        PumpOnce({reports.Fd(), io.stopFd}, 100, &readable, [](const MSG&) {});
        for (uint32_t code : reports.Take()) {
            // A modifier held down alone is not yet the combination: wait for the key.
            const bool modifierHeld = (code & 0xFF) == 0 && (code & hotkey::PressedFlag) != 0;
            // Reports carrying neither a key nor a modifier are skipped too.
            if (!modifierHeld && (code & 0xFFFF) != 0) {
                PrintKey(io, options.json, session, code);
                return kExitDone;
            }
        }
        // Reports are handled before the stop check, so a key that arrives with the interrupt is
        // still printed.
        if (readable[1]) {
            throw Failed("interrupted before a key was pressed");
        }
        if (options.timeout > 0 && std::chrono::steady_clock::now() >= deadline) {
            throw Failed("no key was pressed within " + std::to_string(options.timeout) +
                         " seconds");
        }
    }
}

int RunWatch(const HotKeyOptions& options, const Io& io) {
    Reports reports;
    HotKeySession session;
    std::vector<uint32_t> codes;
    // All names are parsed before any entry is added, so an unknown key ends in a usage error with
    // nothing registered.
    for (const std::string& key : options.keys) {
        const std::optional<uint32_t> code = session.ParseKey(key);
        if (!code) {
            throw Usage("unknown key \"" + key +
                        "\" (a name as 'hotkey capture' prints it, such as F5 or LCtrl, or a "
                        "code such as 0x74)");
        }
        codes.push_back(*code);
    }
    OwnMessageQueue();
    for (uint32_t code : codes) {
        session.Add(code);
    }
    const auto deadline = Deadline(options.forSeconds);
    std::vector<bool> readable;
    for (;;) {
        PumpOnce({reports.Fd(), io.stopFd}, 100, &readable, [](const MSG&) {});
        for (uint32_t code : reports.Take()) {
            PrintKey(io, options.json, session, code);
        }
        // Ends on the stop descriptor, or after --for when it is above 0; the reports of that last
        // turn are printed first.
        if (readable[1] ||
            (options.forSeconds > 0 && std::chrono::steady_clock::now() >= deadline)) {
            return kExitDone;
        }
    }
}

}  // namespace

void AddHotKeyCommands(CLI::App& app, const Io& io, Action& action) {
    // Both subcommands write into one shared options object, which the action lambda keeps alive
    // after parsing. io and action are captured by reference and must outlive both the parse and
    // the action.
    auto options = std::make_shared<HotKeyOptions>();
    CLI::App* hotkey = app.add_subcommand("hotkey", "System-wide keys (hotkey service)");
    // Exactly one of capture or watch must follow.
    hotkey->require_subcommand(1);

    CLI::App* capture =
        hotkey->add_subcommand("capture", "Wait for the next key or combination and print it");
    capture->add_flag("--alone", options->alone, "take keys alone, without their modifiers");
    capture
        ->add_option("--timeout", options->timeout,
                     "give up after this many seconds (default 60; 0 waits until interrupted)")
        ->check(CLI::Range(0.0, 86400.0));
    capture->add_flag("--json", options->json, "print JSON");
    capture->callback(
        [options, &io, &action] { action = [options, &io] { return RunCapture(*options, io); }; });

    CLI::App* watch = hotkey->add_subcommand("watch", "Print each press of these keys");
    watch->add_option("KEY", options->keys, "key names (F5, LCtrl, ...) or codes (0x74)")
        ->required();
    watch->add_option("--for", options->forSeconds, "stop after this many seconds")
        ->check(CLI::Range(0.0, 86400.0 * 365));
    watch->add_flag("--json", options->json, "one JSON object per line");
    watch->callback(
        [options, &io, &action] { action = [options, &io] { return RunWatch(*options, io); }; });
}

}  // namespace keyloomctl
