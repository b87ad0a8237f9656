// Internal: a device of the system, through hidapi (hidraw on Linux).
#pragma once

#include "hid_connection.h"

#include <atomic>
#include <mutex>

struct hid_device_;

namespace platform::hid {

class HidapiConnection final : public HidConnection {
public:
    // Null when the device does not open.
    static std::unique_ptr<HidapiConnection> Open(const std::wstring& path);
    static bool QueryAttributes(const std::wstring& path,
                                CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes);

    ~HidapiConnection() override;

    bool Write(const unsigned char* report, std::size_t length, unsigned long timeoutMs) override;
    long ReadInputReport(unsigned char* buffer, std::size_t capacity) override;
    void CancelRead() override;
    long RequestInputReport(unsigned char* buffer, std::size_t capacity) override;
    bool Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) override;

private:
    explicit HidapiConnection(hid_device_* device);

    hid_device_* device_;
    std::atomic<bool> cancelled_{false};
    // hidraw lets one reader run beside one writer; the host-side calls take turns.
    std::mutex hostCalls_;
};

}  // namespace platform::hid
