// Texts cut to fit fixed-size buffers, never split inside a character.
#pragma once

#include <cstddef>
#include <string>

namespace tray {

// At most maxLength characters of text.
std::wstring Truncated(std::wstring text, size_t maxLength);

// Copies text (null for empty) into a buffer of capacity characters, cut to capacity - 1
// and always terminated.
void CopyTruncated(wchar_t* buffer, size_t capacity, const wchar_t* text);

}  // namespace tray
