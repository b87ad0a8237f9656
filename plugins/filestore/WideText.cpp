#include "WideText.h"

#include "Utf8Conversion.h"

namespace filestore {

size_t Utf16Length(std::wstring_view text) {
    size_t length = 0;
    for (wchar_t unit : text) {
        // Beyond the first plane only where wide units are 32 bits wide; written as a shift
        // so that 16-bit units do not make the test a constant.
        length += (static_cast<char32_t>(unit) >> 16) != 0 ? 2 : 1;
    }
    return length;
}

std::filesystem::path WidePath(std::wstring_view text) {
    return std::filesystem::u8path(text::WideToUtf8(text));
}

}  // namespace filestore
