#include "RoamingFolder.h"

#include <windows.h>
#if defined(_WIN32)
#include <shlobj.h>
#endif

namespace filestore {

namespace {
// SHGFP_TYPE_CURRENT: the folder's present location, not its default.
constexpr DWORD kCurrentFolderLocation = 0;
}  // namespace

std::wstring RoamingAppDataFolder() {
    WCHAR folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, kCurrentFolderLocation, folder))) {
        return std::wstring();
    }
    return std::wstring(folder);
}

}  // namespace filestore
