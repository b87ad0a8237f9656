// The macro editor as its host starts it: `keyloom <host thread id> <language id>`, the
// change notifications it posts to that thread, and the language message the host posts to
// it (to the editor's GUI thread, whose id on Linux is the editor's process id).
#pragma once

#include <windows.h>

#include <sys/types.h>

#include <optional>
#include <string>

namespace keyloomctl {

constexpr int kEnglish = 1033;
constexpr int kChinese = 2052;

// "en", "zh", their long names or a decimal Windows language id; nullopt otherwise.
std::optional<int> ParseLanguage(const std::string& text);
std::string LanguageName(int languageId);
// Chinese when the locale (LC_ALL, LC_MESSAGES or LANG, the first set) is a "zh" one,
// English otherwise.
int LocaleLanguage();

// The message both sides registered, and the notification's wParam.
UINT EditorMessage();
constexpr WPARAM kMacrosChanged = 4;

// The editor program: `override` when given, else beside this program, else in the bin
// folder of the installation this program belongs to, else the installed one, else
// "keyloom" on the search path.
std::string FindEditor(const std::string& override);

// Makes sure the editor's macro folder exists, through the file store (which creates missing
// folders user-only when it imports). Returns the folder. Throws CommandError.
std::string EnsureMacroFolder();

class EditorProcess {
public:
    // Starts the editor with standard input from /dev/null. Throws CommandError.
    EditorProcess(const std::string& program, DWORD hostThreadId, int languageId);
    // A running editor is asked to end (SIGTERM), then killed if it has not ended within
    // five seconds, unless Detach was called.
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // False once the editor has ended (then ExitCode is its result).
    bool Running();
    int ExitCode() const { return exitCode_; }
    // Posts the language message; false when the editor does not listen (yet, or any more).
    bool SwitchLanguage(int languageId) const;
    // Leaves a running editor running when this object ends.
    void Detach() { detached_ = true; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    bool detached_ = false;
    int exitCode_ = 0;
};

}  // namespace keyloomctl
