// Internal: the text of an INI file from its bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

// UTF-16 little- or big-endian after its byte-order mark, otherwise UTF-8 (a UTF-8
// byte-order mark is dropped). Malformed sequences become U+FFFD.
std::wstring DecodeProfileText(std::string_view bytes);

}  // namespace platform::detail
