/*
 * Reads the steady clock in milliseconds, truncated to 32 bits so it wraps about every 49.7 days.
 */
#include "timeouts.h"

namespace platform::detail {

DWORD TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace platform::detail
