// Paths handed in by the host: their separators and whether they stay below a folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace filestore {

// The native separator for the paths the store builds.
constexpr wchar_t kSeparator = static_cast<wchar_t>(std::filesystem::path::preferred_separator);

// Host paths are written with backslashes; each becomes the native separator.
std::wstring ToNativeSeparators(std::wstring_view text);

// True when text, appended below a folder, names something inside it: no root or drive,
// no leading separator and no "." or ".." component. The empty text names the folder.
bool StaysBelow(std::wstring_view text);

}  // namespace filestore
