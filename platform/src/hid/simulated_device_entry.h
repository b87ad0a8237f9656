// Internal: a registered simulated device as the platform holds it. It is the device's
// port (input reports out to the open handles) and the way in for the handles' calls.
#pragma once

#include <platform/testing/hid.h>

#include <mutex>
#include <shared_mutex>
#include <vector>

namespace platform::hid {

class SimulatedConnection;

class SimulatedDeviceEntry final : public testing::SimulatedHidPort {
public:
    explicit SimulatedDeviceEntry(testing::SimulatedHidDevice* device);
    ~SimulatedDeviceEntry();

    SimulatedDeviceEntry(const SimulatedDeviceEntry&) = delete;
    SimulatedDeviceEntry& operator=(const SimulatedDeviceEntry&) = delete;

    // Hands the device its port.
    void Plug();
    // Waits for calls into the device to return, detaches it and tells every open handle
    // that the device is gone. Later calls reach nothing.
    void Unplug();

    bool EmitInputReport(const unsigned char* report, std::size_t length) override;

    // The handles' calls into the device; false (or 0) once it is unplugged.
    bool DeliverOutputReport(const unsigned char* report, std::size_t length);
    std::size_t RequestInputReport(unsigned char* data, std::size_t capacity);
    bool Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes);

    // False when the device is already unplugged.
    bool AddConnection(SimulatedConnection* connection);
    void RemoveConnection(SimulatedConnection* connection);

private:
    // Shared by calls into the device, exclusive for unplugging.
    std::shared_mutex deviceMutex_;
    testing::SimulatedHidDevice* device_;

    std::mutex connectionsMutex_;
    std::vector<SimulatedConnection*> connections_;
    bool unplugged_ = false;
};

}  // namespace platform::hid
