// Internal: what CHIDCommSTD's device handle points to while a device is open: the
// connection and the reader thread that feeds OnReport.
#pragma once

#include "hid_connection.h"

#include <memory>
#include <thread>

namespace platform::hid {

struct HidDeviceSession {
    std::unique_ptr<HidConnection> connection;
    std::thread reader;
};

}  // namespace platform::hid
