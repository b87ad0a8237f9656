// Internal: wide text to and from the UTF-8 the system speaks, and Win32-style buffers.
#pragma once

#include <string>
#include <string_view>

#include "Utf8Conversion.h"

namespace platform::detail {

inline std::string ToUtf8(std::wstring_view text) {
    return text::WideToUtf8(text);
}
// Malformed sequences become U+FFFD.
inline std::wstring FromUtf8(std::string_view text) {
    return text::Utf8ToWide(text);
}

// Copies text into a Win32-style buffer of size characters, always terminated. Returns the
// number of characters copied without the terminator; false in *fits when it was cut.
size_t CopyToBuffer(std::wstring_view text, wchar_t* buffer, size_t size, bool* fits);

}  // namespace platform::detail
