// Internal: finding a value in the text of an INI file, as the Windows profile functions do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// The value of the first line "key = value" of a section of that name (letter case ignored
// for both), trimmed of blanks and of one pair of matching quotes; empty when absent.
std::optional<std::wstring> FindIniValue(std::wstring_view text, std::wstring_view section,
                                         std::wstring_view key);

// Blanks (spaces and tabs) cut from both ends.
std::wstring_view TrimBlanks(std::wstring_view text);

}  // namespace platform::detail
