/*
 * Copies up to seven text bytes into a zero-filled eight-byte tag, so the last byte always stays
 * zero.
 */
#include "ContainerTag.h"

namespace filestore {

bool MakeTag(std::string_view text, ContainerTag& tag) {
    if (text.size() > kMaxTagTextLength) {
        return false;
    }
    ContainerTag result{};
    for (size_t i = 0; i < text.size(); ++i) {
        result[i] = static_cast<uint8_t>(text[i]);
    }
    tag = result;
    return true;
}

}  // namespace filestore
