// Registration: how DispatchMessageW reaches window procedures. The core keeps thread
// queues and knows nothing of windows; the window area, which does, registers itself here
// when the library loads.
#pragma once

#include <windows.h>

namespace platform::detail {

// Delivers a message that names a window (msg.hwnd != null) to that window's procedure and
// returns the procedure's result: 0 for a window it does not know.
using WindowDispatcher = LRESULT (*)(const MSG& msg);

// Installs the dispatcher that DispatchMessageW uses and returns the one it replaces; null
// removes it. One per process: the window area installs it when the library loads. Safe to
// call from a static initialiser of this library (the slot is constant-initialised) and from
// any thread. Without a dispatcher, DispatchMessageW returns 0 for every message.
WindowDispatcher SetWindowDispatcher(WindowDispatcher dispatcher);

}  // namespace platform::detail
