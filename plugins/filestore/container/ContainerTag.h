// The eight tag bytes of a container header, which enter its key-stream seed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace filestore {

using ContainerTag = std::array<uint8_t, 8>;

// At most 7 characters fit, so a tag always ends in a zero byte.
constexpr size_t kMaxTagTextLength = 7;

// The text followed by zero bytes; false (and tag untouched) when the text is too long.
bool MakeTag(std::string_view text, ContainerTag& tag);

}  // namespace filestore
