/*
 * Finds the language file for an identifier and reads menu texts from it through the Windows
 * profile functions. LoadLanguage scans the folder beside the executable and keeps the first
 * matching .ini path along with the requested identifier. LookupString reads that file again at
 * every call, so edits show at once, and checks its size first each time.
 */
#include "LanguageStrings.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Utf8Conversion.h"

namespace tray {

namespace {

constexpr DWORD kValueBufferSize = 1000;  // a text keeps at most 999 characters
constexpr wchar_t kLanguageFolder[] = L"Language";
constexpr wchar_t kIniExtension[] = L".ini";
constexpr wchar_t kNotFound[] = L"Not found";
constexpr size_t kLongestPath = 32768;  // the longest path Windows accepts
// Real language files hold a few hundred bytes; a larger one counts as unreadable rather
// than being read whole at every look-up.
constexpr std::uintmax_t kLargestLanguageFile = 1024 * 1024;

// A file that cannot be measured, such as a missing one, counts as over the limit; exactly 1048576
// bytes still passes.
bool WithinSizeLimit(const std::wstring& file) {
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::file_size(std::filesystem::u8path(text::WideToUtf8(file)), error);
    return !error && size <= kLargestLanguageFile;
}

std::wstring ReadProfileValue(const wchar_t* section, const wchar_t* key,
                              const wchar_t* defaultValue, const std::wstring& file) {
    std::vector<wchar_t> buffer(kValueBufferSize);
    // The returned length leaves out the terminating NUL, so the string holds exactly the copied
    // characters, or the default when the key is missing.
    const DWORD length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(),
                                                  kValueBufferSize, file.c_str());
    return std::wstring(buffer.data(), length);
}

bool HasIniExtension(const std::wstring& name) {
    const std::wstring extension(kIniExtension);
    // Guards the iterator arithmetic below, which for a name shorter than ".ini" would start
    // before the beginning.
    if (name.size() < extension.size()) {
        return false;
    }
    // The folder search matches names as Windows does, without regard to letter case.
    return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

bool IsPathSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace

std::wstring LanguageStrings::ExecutableFolder() {
    // Paths may exceed MAX_PATH on Linux: grow the buffer until the path is not cut.
    std::vector<wchar_t> buffer(MAX_PATH);
    // The size doubles from MAX_PATH (260, 520, ...) up to the Windows limit; a length equal to
    // the size means the path was cut.
    while (buffer.size() <= kLongestPath) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
            // base() points just past the last separator, so the separator stays and the folder
            // ends in one; a path without any separator gives an empty folder.
            path.erase(last.base(), path.end());
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::wstring();
}

void LanguageStrings::LoadLanguage(uint32_t languageId) {
    // Only the low 16 bits count: 0x10804 becomes 0x804, which is 2052.
    const auto wanted = static_cast<uint16_t>(languageId & 0xFFFF);
    appFolder_ = ExecutableFolder();
    const std::wstring folder = appFolder_ + kLanguageFolder;

    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::u8path(text::WideToUtf8(folder)),
                                                error);
    // A missing or unreadable folder sets error, so the loop body never runs and the former file
    // stays in use.
    for (const std::filesystem::directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        std::error_code typeError;
        if (entries->is_directory(typeError)) {
            continue;
        }
        const std::wstring name = text::Utf8ToWide(entries->path().filename().u8string());
        if (!HasIniExtension(name)) {
            continue;
        }
        const std::wstring file =
            folder + static_cast<wchar_t>(std::filesystem::path::preferred_separator) + name;
        if (!WithinSizeLimit(file)) {
            continue;
        }
        const std::wstring declared = ReadProfileValue(L"Setting", L"Language", L"", file);
        // wcstol in base 16 accepts leading blanks, a sign and a 0x prefix, and stops at the first
        // non-digit, so "0804", "0x804" and "804 Chinese" give 2052, while "2052" gives 0x2052
        // (8274).
        if (!declared.empty() && std::wcstol(declared.c_str(), nullptr, 16) == wanted) {
            languageFile_ = file;
            break;
        }
    }
    currentLanguageId_ = wanted;
}

std::wstring LanguageStrings::LookupString(const std::wstring& key) const {
    if (languageFile_.empty() || !WithinSizeLimit(languageFile_)) {
        return kNotFound;
    }
    std::wstring text = ReadProfileValue(L"String", key.c_str(), kNotFound, languageFile_);
    // Each backslash followed by n becomes one line break, and the search resumes after the
    // inserted break.
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at)) {
        text.replace(at, 2, 1, L'\n');
        ++at;
    }
    return text;
}

}  // namespace tray
