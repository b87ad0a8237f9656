// Internal: wide (UTF-32 on Linux) text to and from the UTF-8 the system speaks.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

std::string ToUtf8(std::wstring_view text);
// Malformed sequences become U+FFFD.
std::wstring FromUtf8(std::string_view text);

// Copies text into a Win32-style buffer of size characters, always terminated. Returns the
// number of characters copied without the terminator; false in *fits when it was cut.
size_t CopyToBuffer(std::wstring_view text, wchar_t* buffer, size_t size, bool* fits);

}  // namespace platform::detail
