// The version handshake of every plug-in's register export.
#pragma once

#include <cstdint>

namespace plugin {

// The version all four plug-ins implement.
constexpr uint32_t kInterfaceVersion = 0x01000001;

// A host's version is accepted when bits 8 to 31 match ours; bits 0 to 7 are ignored.
constexpr bool IsSupportedInterfaceVersion(uint32_t requested) {
    return (requested & 0xFFFFFF00u) == (kInterfaceVersion & 0xFFFFFF00u);
}

}  // namespace plugin
