// Internal: one open HID device, whichever backend serves it.
#pragma once

#include <HIDComm.h>

#include <cstddef>
#include <memory>
#include <string>

namespace platform::hid {

class HidConnection {
public:
    virtual ~HidConnection() = default;

    // Sends one output report (report ID first). True when the device took it.
    virtual bool Write(const unsigned char* report, std::size_t length,
                       unsigned long timeoutMs) = 0;
    // Blocks until the next input report: its length, or -1 once CancelRead was called or
    // the device is gone. Called by one reader thread only.
    virtual long ReadInputReport(unsigned char* buffer, std::size_t capacity) = 0;
    // Makes ReadInputReport return -1 from now on; callable from any thread.
    virtual void CancelRead() = 0;
    // Asks the device for its current input report (report ID in buffer[0]): its length,
    // or -1.
    virtual long RequestInputReport(unsigned char* buffer, std::size_t capacity) = 0;
    virtual bool Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) = 0;
};

// Opens the simulated device registered under path, else the system's device at path.
// Null when neither opens.
std::unique_ptr<HidConnection> OpenHidConnection(const std::wstring& path);

// Attributes of the device at path without keeping it open.
bool QueryHidAttributes(const std::wstring& path,
                        CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes);

}  // namespace platform::hid
