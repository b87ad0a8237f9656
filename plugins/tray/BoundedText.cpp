#include "BoundedText.h"

#include <algorithm>
#include <cwchar>

namespace tray {

std::wstring Truncated(std::wstring text, size_t maxLength) {
    if (text.size() <= maxLength) {
        return text;
    }
    text.resize(maxLength);
    // With UTF-16 a cut may fall between the halves of a surrogate pair: drop the orphan.
    if (sizeof(wchar_t) == 2 && !text.empty() && (text.back() & 0xFC00) == 0xD800) {
        text.pop_back();
    }
    return text;
}

void CopyTruncated(wchar_t* buffer, size_t capacity, const wchar_t* text) {
    if (capacity == 0) {
        return;
    }
    const std::wstring kept =
        Truncated(text != nullptr ? std::wstring(text) : std::wstring(), capacity - 1);
    std::copy(kept.begin(), kept.end(), buffer);
    buffer[kept.size()] = L'\0';
}

}  // namespace tray
