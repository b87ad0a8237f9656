// The roaming application-data folder, as the shell's special-folder calls report it.
#include "app_data.h"

#include <windows.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "wide_text.h"

namespace platform::detail {

std::wstring RoamingAppDataFolder() {
    std::string folder;
    // Used only when the value is absolute; an unset, empty or relative value falls through to the
    // home folder.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/') {
        folder = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            // When HOME is unset or relative, the password database's home directory is tried
            // instead.
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/') {
            // An empty result is how callers learn that no folder could be found.
            return {};
        }
        folder = std::string(home) + "/.local/share";
    }
    // Strips trailing slashes but keeps a lone root: "/home/u//" becomes "/home/u", while "/"
    // stays "/".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return FromUtf8(folder);
}

namespace {

bool FillAppDataPath(LPWSTR path, int csidl, bool create) {
    // Only the low byte is compared, so flag bits such as 0x8000 still match CSIDL_APPDATA; every
    // other folder is refused.
    if (path == nullptr || (csidl & 0xFF) != CSIDL_APPDATA) {
        return false;
    }
    const std::wstring folder = RoamingAppDataFolder();
    bool fits = false;
    CopyToBuffer(folder, path, MAX_PATH, &fits);
    if (folder.empty() || !fits) {
        // On failure the caller's buffer is left empty, never holding a truncated path.
        path[0] = L'\0';
        return false;
    }
    if (create) {
        std::error_code error;
        // A folder that already exists is not an error.
        std::filesystem::create_directories(std::filesystem::path(folder), error);
        if (error) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace platform::detail

extern "C" BOOL SHGetSpecialFolderPathW(HWND /*owner*/, LPWSTR path, int csidl, BOOL create) {
    return platform::detail::FillAppDataPath(path, csidl, create != FALSE) ? TRUE : FALSE;
}

extern "C" HRESULT SHGetFolderPathW(HWND /*owner*/, int csidl, HANDLE /*token*/, DWORD /*flags*/,
                                    LPWSTR path) {
    // CSIDL_FLAG_CREATE (0x8000) asks for the folder to be made.
    return platform::detail::FillAppDataPath(path, csidl, (csidl & 0x8000) != 0) ? S_OK : E_FAIL;
}
