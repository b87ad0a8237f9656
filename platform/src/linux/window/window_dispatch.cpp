#include "../core/thread_queue.h"

namespace platform::detail {

// No windows exist yet in this layer: a message for a window goes nowhere.
LRESULT DispatchToWindow(const MSG&) { return 0; }

}  // namespace platform::detail
