// edit: the macro editor's host. Starts the editor, prints its change notifications,
// switches its language on request, ends with it.
#include "Commands.h"
#include "EditorProcess.h"
#include "LineReader.h"
#include "MessagePump.h"
#include "Output.h"

#include <CLI/CLI.hpp>
#include <json/json.h>

#include <memory>

namespace keyloomctl {
namespace {

// An empty language means it is taken from the locale; editor is passed to FindEditor as given,
// empty included.
struct EditOptions {
    std::string language;  // from the locale unless given
    std::string editor;
    bool json = false;
};

// A null value is left out, so a macros-changed line holds only its event. Each line is flushed so
// a reader sees it at once.
void Report(const Io& io, bool json, const std::string& event, const Json::Value& value,
            const std::string& text) {
    if (json) {
        Json::Value line;
        line["event"] = event;
        if (!value.isNull()) {
            line["value"] = value;
        }
        io.out << JsonLine(line) << "\n";
    } else {
        io.out << text << "\n";
    }
    io.out.flush();
}

int RunEdit(const EditOptions& options, const Io& io) {
    // An empty --language takes the locale's language; a name that does not parse is a usage
    // error.
    const std::optional<int> language =
        options.language.empty() ? LocaleLanguage() : ParseLanguage(options.language);
    if (!language) {
        throw Usage("unknown language \"" + options.language + "\" (en, zh or a language id)");
    }
    const std::string folder = EnsureMacroFolder();
    // This thread's id is passed to the editor process. Change notifications arrive as thread
    // messages (null hwnd) of EditorMessage with wParam kMacrosChanged, and onMessage keeps only
    // those.
    const DWORD thread = OwnMessageQueue();
    const UINT message = EditorMessage();
    EditorProcess editor(FindEditor(options.editor), thread, *language);
    Report(io, options.json, "started", static_cast<Json::Int>(editor.Pid()),
           "editor started (pid " + std::to_string(editor.Pid()) + "), macros in " + folder);
    LineReader lines(io.inputFd);
    std::vector<bool> readable;
    auto onMessage = [&](const MSG& posted) {
        if (posted.hwnd == nullptr && posted.message == message &&
            posted.wParam == kMacrosChanged) {
            Report(io, options.json, "macros-changed", Json::Value(), "macros changed");
        }
    };
    for (;;) {
        // readable follows the order of the descriptors: [0] is stop, [1] is standard input.
        PumpOnce({io.stopFd, lines.Fd()}, 200, &readable, onMessage);
        if (readable[1]) {
            lines.Fill();
            while (auto line = lines.Next()) {
                if (line->empty()) {
                    continue;
                }
                // Each non-empty line is a language request. An unknown name, or an editor that is
                // not listening, is reported on standard error and the loop goes on.
                const std::optional<int> wanted = ParseLanguage(*line);
                if (!wanted) {
                    io.err << "keyloomctl: unknown language \"" << *line
                           << "\" (en, zh or a language id)\n";
                } else if (editor.SwitchLanguage(*wanted)) {
                    Report(io, options.json, "language", *wanted,
                           "language " + LanguageName(*wanted));
                } else {
                    io.err << "keyloomctl: the editor does not listen (yet); language not "
                              "switched\n";
                }
            }
        }
        // The editor's end is checked before stop, and its exit code decides the result: 0 gives
        // kExitDone, 2 gives kExitFailed.
        if (!editor.Running()) {
            // Notifications posted just before the end are already queued.
            PumpOnce({}, 0, &readable, onMessage);
            Report(io, options.json, "ended", editor.ExitCode(),
                   "editor ended (exit code " + std::to_string(editor.ExitCode()) + ")");
            return editor.ExitCode() == 0 ? kExitDone : kExitFailed;
        }
        if (readable[0]) {
            return kExitDone;  // the editor is asked to end as the process leaves
        }
    }
}

}  // namespace

void AddEditCommand(CLI::App& app, const Io& io, Action& action) {
    auto options = std::make_shared<EditOptions>();
    CLI::App* edit = app.add_subcommand(
        "edit",
        "Start the macro editor and print its changes; a line 'en' or 'zh' on standard "
        "input switches its language");
    edit->add_option("--language", options->language,
                     "en or zh (or a language id); default: zh for a Chinese locale, en otherwise");
    edit->add_option("--editor", options->editor,
                     "the editor program (default: keyloom beside "
                     "this program, or installed)");
    edit->add_flag("--json", options->json, "one JSON object per line");
    edit->callback(
        [options, &io, &action] { action = [options, &io] { return RunEdit(*options, io); }; });
}

}  // namespace keyloomctl
