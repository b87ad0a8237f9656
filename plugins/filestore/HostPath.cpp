#include "HostPath.h"

#include "WideText.h"

namespace filestore {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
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
    // Drive letters and network roots on Windows.
    if (WidePath(ToNativeSeparators(text)).has_root_path()) {
        return false;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        if (text.substr(start, end - start) == L"..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace filestore
