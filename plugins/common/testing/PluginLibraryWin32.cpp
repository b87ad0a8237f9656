/*
 * Loads a plug-in with LoadLibraryW and finds its exports with GetProcAddress. UTF-8 paths are
 * widened first, and IsMapped asks the loader without adding a reference.
 */
#include "PluginLibrary.h"

#include <windows.h>

namespace plugin_testing {
namespace {

std::wstring WidePath(const std::string& path) {
    // The first call, with no buffer, returns the UTF-16 length needed; the second fills a string
    // of exactly that size, so an empty path gives an empty string.
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), units);
    return wide;
}

std::string LastErrorText(const char* what) {
    return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path)
    : handle_(LoadLibraryW(WidePath(path).c_str())) {
    if (handle_ == nullptr) {
        error_ = LastErrorText("LoadLibraryW");
    }
}

PluginLibrary::~PluginLibrary() {
    Unload();
}

void PluginLibrary::Unload() {
    if (handle_ != nullptr) {
        FreeLibrary(static_cast<HMODULE>(handle_));
        handle_ = nullptr;
    }
}

PluginLibrary::ExportAddress PluginLibrary::FindExport(const char* name) const {
    if (handle_ == nullptr) {
        return nullptr;
    }
    FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name);
    return reinterpret_cast<ExportAddress>(address);
}

bool PluginLibrary::IsMapped(const std::string& path) {
    // The loader knows a module by its full path with backslashes.
    const std::wstring given = WidePath(path);
    std::wstring full(MAX_PATH, L'\0');
    const DWORD length =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // Zero means the call failed, and a length at or above the buffer means MAX_PATH was too
    // short; in either case the path is looked up as given.
    if (length == 0 || length >= full.size()) {
        full = given;
    } else {
        full.resize(length);
    }
    // A look-up that takes no reference, unlike a second LoadLibraryW.
    return GetModuleHandleW(full.c_str()) != nullptr;
}

}  // namespace plugin_testing
