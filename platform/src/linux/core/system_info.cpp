// Modules, the system version and GUIDs.
#include <windows.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "wide_text.h"

namespace {

std::wstring ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? platform::detail::FromUtf8(std::string(buffer, static_cast<size_t>(length)))
                      : std::wstring();
}

}  // namespace

extern "C" HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    // dlopen's handles stand for module handles; the main program's stays valid for good and
    // a loaded library's while it is loaded, so the extra reference is given back at once.
    void* handle = nullptr;
    if (moduleName == nullptr) {
        handle = dlopen(nullptr, RTLD_LAZY);
    } else {
        handle = dlopen(platform::detail::ToUtf8(moduleName).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    if (handle == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    return static_cast<HMODULE>(handle);
}

extern "C" DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    std::wstring path;
    if (module == nullptr || module == static_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY))) {
        path = ExecutablePath();
    } else {
        link_map* map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
            map->l_name != nullptr) {
            path = platform::detail::FromUtf8(map->l_name);
        }
    }
    if (path.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    bool fits = false;
    const size_t copied = platform::detail::CopyToBuffer(path, fileName, size, &fits);
    if (!fits) {
        SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER: the result was cut, as on Windows
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(copied);
}

extern "C" DWORD GetVersion() {
    // Windows 10 build 19045: major in the low byte, minor in the next, build above.
    return (19045u << 16) | (0u << 8) | 10u;
}

extern "C" HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr) {
        return E_FAIL;
    }
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return E_FAIL;
        }
        filled += static_cast<size_t>(got);
    }
    guid->Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                  static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    guid->Data3 = static_cast<uint16_t>(((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i) {
        guid->Data4[i] = bytes[8 + i];
    }
    guid->Data4[0] = static_cast<unsigned char>((guid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}
