/*
 * Copies wide text into a fixed-size caller buffer, cutting it to fit.
 */
#include "wide_text.h"

#include <algorithm>

namespace platform::detail {

size_t CopyToBuffer(std::wstring_view text, wchar_t* buffer, size_t size, bool* fits) {
    if (buffer == nullptr || size == 0) {
        *fits = text.empty() && buffer != nullptr;
        return 0;
    }
    // Size 4 and "hello": 3 copied, fits false.
    const size_t copied = std::min(text.size(), size - 1);
    std::copy_n(text.data(), copied, buffer);
    buffer[copied] = L'\0';
    *fits = copied == text.size();
    return copied;
}

}  // namespace platform::detail
