/*
 * Starts and stops the macro editor and prepares what it runs with: a language id from text or
 * from the locale, the editor's path, and a macro folder made to exist first. EnsureMacroFolder
 * asks the file store for the folder. If any of its levels is missing, it has the store create
 * them by importing a throwaway file. EditorProcess spawns the editor, learns of its end through
 * waitpid and caches the exit status, posts it the language message, and ends it on destruction
 * unless detached.
 */
#include "EditorProcess.h"

#include "FileIo.h"
#include "Io.h"
#include "StoreSession.h"

#include <Utf8Conversion.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace keyloomctl {

// Case is ignored. Digit strings are capped at five characters, so std::stoi cannot overflow. The
// 1..0xFFFF range then refuses "0" and "99999", while "1033" yields 1033.
std::optional<int> ParseLanguage(const std::string& text) {
    std::string word = text;
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (word == "en" || word == "english") {
        return kEnglish;
    }
    if (word == "zh" || word == "chinese") {
        return kChinese;
    }
    if (!word.empty() && word.size() <= 5 &&
        std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int id = std::stoi(word);
        if (id > 0 && id <= 0xFFFF) {
            return id;
        }
    }
    return std::nullopt;
}

int LocaleLanguage() {
    // The first of these that is set decides, as for any program's messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            // Only the prefix counts: "zh_CN.UTF-8" gives Chinese, while "C" or "en_US.UTF-8"
            // gives English. An empty variable is skipped rather than deciding.
            return std::strncmp(value, "zh", 2) == 0 ? kChinese : kEnglish;
        }
    }
    return kEnglish;
}

std::string LanguageName(int languageId) {
    return languageId == kEnglish   ? "en"
           : languageId == kChinese ? "zh"
                                    : std::to_string(languageId);
}

UINT EditorMessage() {
    return RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
}

std::string FindEditor(const std::string& override) {
    if (!override.empty()) {
        return override;
    }
    // Installed, this program lies beside the plug-ins and the editor in the bin folder; the
    // relative way there also holds for a package unpacked anywhere.
    for (const std::string& folder :
         {ExecutableFolder(),
          ExecutableFolder() + "/" + std::string(KEYLOOMCTL_PKGLIBDIR_TO_BINDIR),
          std::string(KEYLOOMCTL_INSTALLED_BINDIR)}) {
        const std::string candidate = folder + "/keyloom";
        // A candidate this process cannot execute, or one that is missing, falls through to the
        // next folder; the bare name below makes posix_spawnp search PATH.
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "keyloom";
}

std::string EnsureMacroFolder() {
    StoreSession store;
    const wchar_t* path = nullptr;
    if (store->GetUserFilePath(0, L"zns", &path) == 0 || path == nullptr) {
        throw Failed("the file store cannot tell where the macro folder is (is HOME set?)");
    }
    const std::string folder = text::WideToUtf8(path);
    // The suite's levels down to the macro folder (base, user area, user, macros) must be
    // real folders where they exist: nothing is created or written through a link. Above
    // them, the data folder may be anywhere.
    bool complete = true;
    std::string level = folder;
    // Walks up at most four levels, dropping the last component each time, so "/d/a/b/c/m" checks
    // m, c, b and a. It stops early once no slash remains. A missing level only marks the chain
    // incomplete, while an existing non-folder ends at once.
    for (int levels = 0; levels < 4 && level.find('/') != std::string::npos; ++levels) {
        struct stat levelInfo {};
        if (lstat(level.c_str(), &levelInfo) != 0) {
            complete = false;
        } else if (!S_ISDIR(levelInfo.st_mode)) {
            throw Failed(level + " is in the way of the macro folder: it is not a folder");
        }
        level.erase(level.rfind('/'));
    }
    if (complete) {
        return folder;
    }
    struct stat info {};
    // An import creates the folders on its way; the placeholder goes again at once.
    char source[] = "/tmp/keyloomctl-XXXXXX";
    // mkstemp fills in the Xs and creates the file exclusively; only its name is needed as the
    // import source, so the descriptor is closed right away.
    const int fd = mkstemp(source);
    if (fd < 0) {
        throw Failed(std::string("cannot create a temporary file: ") + std::strerror(errno));
    }
    close(fd);
    const wchar_t* placeholder = L"zns\\.keyloomctl-placeholder";
    const int imported = store->ImportUserFile(0, placeholder, text::Utf8ToWide(source).c_str());
    unlink(source);
    // A nonzero result, read as success as with GetUserFilePath above, is the case that leaves a
    // placeholder to remove.
    if (imported != 0) {
        store->DeleteUserFile(0, placeholder);
    }
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw Failed("the file store could not create the macro folder " + folder);
    }
    return folder;
}

EditorProcess::EditorProcess(const std::string& program, DWORD hostThreadId, int languageId) {
    const std::string thread = std::to_string(hostThreadId);
    const std::string language = std::to_string(languageId);
    // The strings behind argv live until after posix_spawnp; the const_cast only fits the char*
    // array that posix_spawnp takes.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(thread.c_str()),
                            const_cast<char*>(language.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input stays ours: it carries the language lines.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(error) below.
    const int error = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw Failed("cannot start the editor " + program + ": " + std::strerror(error));
    }
}

EditorProcess::~EditorProcess() {
    if (!Running() || detached_) {
        return;
    }
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 20 ms, about 250 checks before the 5 s deadline; Running reaps the editor as
    // soon as it has ended.
    while (Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (Running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool EditorProcess::Running() {
    // Cached because a process can be reaped only once; a later waitpid would not report it again.
    if (ended_) {
        return false;
    }
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    // ECHILD means the child was collected elsewhere; status then stays 0 and the exit code reads
    // 0. A death by signal maps to 128 plus its number, so SIGTERM (15) gives 143.
    if (done == pid_ || (done < 0 && errno == ECHILD)) {
        ended_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !ended_;
}

bool EditorProcess::SwitchLanguage(int languageId) const {
    // The editor's process id serves as its thread id; the language id travels in wParam.
    return PostThreadMessageW(static_cast<DWORD>(pid_), EditorMessage(),
                              static_cast<WPARAM>(languageId), 0) != FALSE;
}

}  // namespace keyloomctl
