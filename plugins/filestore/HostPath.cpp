#include "HostPath.h"

#include "WideText.h"

namespace filestore {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

}  // namespace

std::wstring ToNativeSeparators(std::wstring_view text) {
    std::wstring native(text);
    for (wchar_t& c : native) {
        if (c == L'\\') {
            c = kSeparator;
        }
    }
    return native;
}

bool StaysBelow(std::wstring_view text) {
    if (!text.empty() && IsSeparator(text.front())) {
        return false;
    }
    // A drive ("C:\x", "C:x") is refused on every system, so a host path means the same
    // everywhere.
    if (text.size() >= 2 && text[1] == L':' && IsAsciiLetter(text[0])) {
        return false;
    }
    // Network roots and other roots on Windows.
    if (WidePath(ToNativeSeparators(text)).has_root_path()) {
        return false;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        // "." would name the folder itself: deleting "." or "zns\." must not empty it.
        const std::wstring_view component = text.substr(start, end - start);
        if (component == L".." || component == L".") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace filestore
