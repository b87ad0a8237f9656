// Text between UTF-8 and wide strings (UTF-16 on Windows, UTF-32 elsewhere), independent
// of the process locale. Compiled into each module that needs it.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Malformed sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace text
