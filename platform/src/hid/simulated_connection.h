// Internal: an open handle of a simulated device. Input reports queue here until the
// handle's reader thread takes them.
#pragma once

#include "hid_connection.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::hid {

class SimulatedDeviceEntry;

class SimulatedConnection final : public HidConnection {
public:
    // Null when the device was unplugged meanwhile.
    static std::unique_ptr<SimulatedConnection> Open(std::shared_ptr<SimulatedDeviceEntry> entry);
    ~SimulatedConnection() override;

    bool Write(const unsigned char* report, std::size_t length, unsigned long timeoutMs) override;
    long ReadInputReport(unsigned char* buffer, std::size_t capacity) override;
    void CancelRead() override;
    long RequestInputReport(unsigned char* buffer, std::size_t capacity) override;
    bool Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) override;

    // Called by the device's entry.
    void QueueInputReport(const unsigned char* report, std::size_t length);
    void MarkDeviceGone();

private:
    explicit SimulatedConnection(std::shared_ptr<SimulatedDeviceEntry> entry);

    std::shared_ptr<SimulatedDeviceEntry> entry_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<unsigned char>> reports_;
    bool cancelled_ = false;
    bool deviceGone_ = false;
};

}  // namespace platform::hid
