/*
 * Turns the raw bytes of a profile file into wide text. DecodeProfileText picks the encoding from
 * a leading byte-order mark: UTF-16 goes to DecodeUtf16, and everything else goes to FromUtf8,
 * with any UTF-8 mark removed first. Text with no mark at all is read as UTF-8.
 */
#include "profile_text.h"

#include "../core/wide_text.h"

namespace platform::detail {

namespace {

constexpr std::string_view kUtf8Mark{"\xEF\xBB\xBF", 3};
constexpr std::string_view kUtf16LittleMark{"\xFF\xFE", 2};
constexpr std::string_view kUtf16BigMark{"\xFE\xFF", 2};
constexpr wchar_t kReplacement = 0xFFFD;

std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring text;
    text.reserve(bytes.size() / 2);
    // unitAt joins the two bytes at i into one 16-bit unit, in the byte order the mark chose.
    auto unitAt = [&](size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    const size_t units = bytes.size() / 2;  // an odd last byte is no character
    for (size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(2 * i);
        // A high surrogate followed by a low one forms one character. For example, 0xD83D then
        // 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, stored whole in one wchar_t.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired surrogate, high or low, becomes U+FFFD; every other unit is already a
        // character.
        text += (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : static_cast<wchar_t>(unit);
    }
    return text;
}

}  // namespace

std::wstring DecodeProfileText(std::string_view bytes) {
    // The UTF-16 marks are tested before the UTF-8 one. Each mark is cut off before the rest is
    // decoded.
    if (bytes.substr(0, kUtf16LittleMark.size()) == kUtf16LittleMark) {
        return DecodeUtf16(bytes.substr(kUtf16LittleMark.size()), false);
    }
    if (bytes.substr(0, kUtf16BigMark.size()) == kUtf16BigMark) {
        return DecodeUtf16(bytes.substr(kUtf16BigMark.size()), true);
    }
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        bytes.remove_prefix(kUtf8Mark.size());
    }
    return FromUtf8(bytes);
}

}  // namespace platform::detail
