// Internal: handle values for the window area's objects. Handles are numbers that are never
// reused within a process, so a stale handle is refused instead of naming a newer object.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace platform::detail {

template <typename Handle>
class OpaqueHandles {
public:
    // first keeps the kinds apart in a debugger; handles stay even, as pointers would be.
    explicit OpaqueHandles(uintptr_t first) : next_(first) {}

    Handle Next() { return reinterpret_cast<Handle>(next_.fetch_add(4)); }

private:
    std::atomic<uintptr_t> next_;
};

}  // namespace platform::detail
