// Internal: icon and cursor handles of this process.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>

#include "opaque_handles.h"
#include "platform/testing/tray.h"

namespace platform::detail {

class IconTable {
public:
    // An icon loaded from a file; DestroyIcon frees it.
    HICON AddLoaded(const testing::IconImage& image);
    // The shared handle of a predefined icon or cursor, the same on every call; null for an
    // identifier that is not predefined.
    HICON Predefined(WORD id, bool cursor);
    // Loaded icons are freed; shared ones stay. False for an unknown handle.
    bool Destroy(HICON icon);
    std::optional<testing::IconImage> Describe(HICON icon) const;

private:
    struct Entry {
        testing::IconImage image;
        bool shared = false;
    };

    mutable std::mutex mutex_;
    std::map<HICON, Entry> icons_;
    std::map<std::pair<WORD, bool>, HICON> predefined_;
    OpaqueHandles<HICON> handles_{0x20000000};
};

}  // namespace platform::detail
