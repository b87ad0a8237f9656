// A host as the tray needs one: the loaded library and a thread that pumps messages, on
// which every call to the tray is made (Run, Call).
#pragma once

#include <windows.h>

#include "ZNSTray.h"
#include "platform/testing/message_thread.h"

class TrayHost : public platform::testing::MessageThread {
public:
    TrayHost();
    // Ends the pump (closing a menu left open first). The library stays loaded: the window
    // class it registered keeps pointing into it for the rest of the process.
    ~TrayHost() = default;

    ZNSTrayRegisterFunction Register() const { return register_; }

private:
    ZNSTrayRegisterFunction register_ = nullptr;
};
