// GetPrivateProfileStringW: values of INI files.
#include <windows.h>

#include <string>

#include "../core/wide_text.h"
#include "../core/host_file.h"
#include "ini_lookup.h"
#include "profile_text.h"

extern "C" DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                          LPWSTR returnedString, DWORD size, LPCWSTR fileName) {
    if (returnedString == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (section == nullptr || key == nullptr) {
        returnedString[0] = L'\0';  // listing names is not supported
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::wstring> value;
    const auto content =
        fileName != nullptr ? platform::detail::ReadHostFile(fileName) : std::nullopt;
    if (content) {
        value = platform::detail::FindIniValue(platform::detail::DecodeProfileText(*content),
                                               section, key);
    }
    std::wstring result;
    if (value) {
        result = std::move(*value);
    } else if (defaultValue != nullptr) {
        // Windows drops the default's trailing blanks, not its leading ones.
        std::wstring_view fallback(defaultValue);
        while (!fallback.empty() && (fallback.back() == L' ' || fallback.back() == L'\t')) {
            fallback.remove_suffix(1);
        }
        result = fallback;
    }
    bool fits = false;
    const size_t copied = platform::detail::CopyToBuffer(result, returnedString, size, &fits);
    SetLastError(value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return static_cast<DWORD>(copied);
}
