/*
 * Sits between one simulated HID device and the connections opened on it. Calls into the device
 * take deviceMutex_ shared, so they can run side by side. Unplug takes that lock exclusively, so
 * it waits for them to finish before it clears device_. Input reports go the other way: the device
 * calls EmitInputReport, which hands each report to every registered connection under
 * connectionsMutex_. Once unplugged_ is set, the entry accepts no new connections and no more
 * reports, and every connection it held has been marked gone.
 */
#include "simulated_device_entry.h"

#include "simulated_connection.h"

#include <algorithm>

namespace platform::hid {

SimulatedDeviceEntry::SimulatedDeviceEntry(testing::SimulatedHidDevice* device) : device_(device) {}

SimulatedDeviceEntry::~SimulatedDeviceEntry() = default;

void SimulatedDeviceEntry::Plug() {
    // Shared is enough because device_ is only read here; it still keeps Unplug from clearing
    // device_ while the device attaches.
    std::shared_lock<std::shared_mutex> calls(deviceMutex_);
    // The entry becomes the device's port, so the device's EmitInputReport calls land here.
    device_->Attach(this);
}

void SimulatedDeviceEntry::Unplug() {
    {
        // The exclusive lock waits until every call holding the shared lock has returned; after
        // this, no call can reach the old device.
        std::unique_lock<std::shared_mutex> noCalls(deviceMutex_);
        // A second Unplug stops here and leaves the connections alone.
        if (device_ == nullptr) {
            return;
        }
        device_->Attach(nullptr);
        device_ = nullptr;
    }
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    // Set under the lock that AddConnection and EmitInputReport check, so no connection can be
    // added after the loop below and miss the mark.
    unplugged_ = true;
    for (SimulatedConnection* connection : connections_) {
        connection->MarkDeviceGone();
    }
}

bool SimulatedDeviceEntry::EmitInputReport(const unsigned char* report, std::size_t length) {
    if (report == nullptr || length == 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    // With no open connection the report goes nowhere and the caller learns it.
    if (unplugged_ || connections_.empty()) {
        return false;
    }
    for (SimulatedConnection* connection : connections_) {
        connection->QueueInputReport(report, length);
    }
    return true;
}

bool SimulatedDeviceEntry::DeliverOutputReport(const unsigned char* report, std::size_t length) {
    std::shared_lock<std::shared_mutex> call(deviceMutex_);
    // Short-circuits, so a detached device is never called.
    return device_ != nullptr && device_->OnOutputReport(report, length);
}

std::size_t SimulatedDeviceEntry::RequestInputReport(unsigned char* data, std::size_t capacity) {
    std::shared_lock<std::shared_mutex> call(deviceMutex_);
    return device_ == nullptr ? 0 : device_->OnInputReportRequest(data, capacity);
}

bool SimulatedDeviceEntry::Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    std::shared_lock<std::shared_mutex> call(deviceMutex_);
    if (device_ == nullptr) {
        return false;
    }
    *attributes = device_->Attributes();
    return true;
}

bool SimulatedDeviceEntry::AddConnection(SimulatedConnection* connection) {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    if (unplugged_) {
        return false;
    }
    // Duplicates are not checked; RemoveConnection erases every copy of a pointer, and does
    // nothing if the pointer is absent.
    connections_.push_back(connection);
    return true;
}

void SimulatedDeviceEntry::RemoveConnection(SimulatedConnection* connection) {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                       connections_.end());
}

}  // namespace platform::hid
