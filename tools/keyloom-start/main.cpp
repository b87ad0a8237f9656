// keyloom-start [host-thread-id language-id]: what a host does before it starts the editor
// for a person. The editor never creates its macro folder (the host's file store does), so
// this creates it, says where the macros are kept, and then runs the keyloom beside this
// program. Without arguments the notifications go nowhere (thread 0) and the language
// follows the locale: Chinese for a "zh" locale, English otherwise.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DataFolderNames.h"
#include "Utf8Conversion.h"

namespace fs = std::filesystem;

namespace {

// One level, user-only. An existing level must be a real folder: the tree below the roaming
// folder never follows a link somewhere else.
bool MakeLevel(const fs::path& level) {
    if (mkdir(level.c_str(), 0700) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        std::fprintf(stderr, "keyloom-start: cannot create %s: %s\n", level.c_str(),
                     std::strerror(errno));
        return false;
    }
    struct stat status {};
    if (lstat(level.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::fprintf(stderr, "keyloom-start: %s is not a folder\n", level.c_str());
        return false;
    }
    return true;
}

bool MakeMacroFolder(const fs::path& roaming, fs::path& macroFolder) {
    using namespace keyloom::data;
    // The roaming folder itself (~/.local/share) may be missing on a new account.
    std::error_code error;
    fs::create_directories(roaming, error);
    if (!fs::is_directory(roaming)) {
        std::fprintf(stderr, "keyloom-start: cannot create %s\n", roaming.c_str());
        return false;
    }
    macroFolder = roaming;
    for (const std::string& level : {std::string(kBaseFolder), std::string(kUserArea),
                                     std::to_string(kMacroUser), std::string(kMacroFolder)}) {
        macroFolder /= level;
        if (!MakeLevel(macroFolder)) {
            return false;
        }
    }
    return true;
}

std::string LocaleLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::strncmp(value, "zh", 2) == 0 ? "2052" : "1033";
        }
    }
    return "1033";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: keyloom-start [host-thread-id language-id]\n");
        return 2;
    }
    std::array<wchar_t, MAX_PATH + 1> roaming{};
    if (!SHGetSpecialFolderPathW(nullptr, roaming.data(), CSIDL_APPDATA, FALSE) ||
        roaming[0] == L'\0') {
        std::fprintf(stderr, "keyloom-start: no data folder (set HOME or XDG_DATA_HOME)\n");
        return 1;
    }
    fs::path macroFolder;
    if (!MakeMacroFolder(text::WideToUtf8(roaming.data()), macroFolder)) {
        return 1;
    }
    std::printf("Macros are kept in %s/\n", macroFolder.c_str());
    std::fflush(stdout);

    const fs::path editor = fs::read_symlink("/proc/self/exe").parent_path() / "keyloom";
    std::vector<std::string> arguments{editor.string()};
    if (argc == 3) {
        arguments.insert(arguments.end(), {argv[1], argv[2]});
    } else {
        arguments.insert(arguments.end(), {"0", LocaleLanguage()});
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    execv(editor.c_str(), pointers.data());
    std::fprintf(stderr, "keyloom-start: cannot run %s: %s\n", editor.c_str(),
                 std::strerror(errno));
    return 1;
}
