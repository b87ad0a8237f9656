/*
 * Keeps the process's simulated HID devices in a map keyed by path behind one mutex, and offers
 * registration to tests through the two free functions at the end. Register plugs the new entry
 * while it still holds the map lock. Unregister takes the entry out under the lock and unplugs it
 * after releasing the lock. Find gives callers shared ownership, so an entry stays alive for them
 * after it leaves the map.
 */
#include "simulated_device_registry.h"

namespace platform::hid {

SimulatedDeviceRegistry& SimulatedDeviceRegistry::Instance() {
    // A function-local static, built on first use.
    static SimulatedDeviceRegistry registry;
    return registry;
}

bool SimulatedDeviceRegistry::IsSimulatedPath(const std::wstring& path) {
    // A case-sensitive prefix match; a path shorter than the prefix compares unequal, so the empty
    // path is rejected.
    return path.compare(0, std::wstring(testing::kSimulatedHidPathPrefix).size(),
                        testing::kSimulatedHidPathPrefix) == 0;
}

bool SimulatedDeviceRegistry::Register(const std::wstring& path,
                                       testing::SimulatedHidDevice* device) {
    if (!IsSimulatedPath(path) || device == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Emplacing null first finds a taken path without building an entry; a second Register on the
    // same path returns false.
    auto [slot, inserted] = devices_.emplace(path, nullptr);
    if (!inserted) {
        return false;
    }
    slot->second = std::make_shared<SimulatedDeviceEntry>(device);
    // Attached before anyone can find it, so no host call reaches a device without its port.
    slot->second->Plug();
    return true;
}

bool SimulatedDeviceRegistry::Unregister(const std::wstring& path) {
    std::shared_ptr<SimulatedDeviceEntry> entry;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = devices_.find(path);
        if (found == devices_.end()) {
            return false;
        }
        // Moved out before erase, so the entry outlives its map slot.
        entry = std::move(found->second);
        devices_.erase(found);
    }
    // Outside the map lock, because Unplug can wait for calls in flight and Find must not block
    // meanwhile.
    entry->Unplug();
    return true;
}

std::shared_ptr<SimulatedDeviceEntry> SimulatedDeviceRegistry::Find(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = devices_.find(path);
    return found == devices_.end() ? nullptr : found->second;
}

}  // namespace platform::hid

namespace platform::testing {

bool RegisterSimulatedHidDevice(const std::wstring& path, SimulatedHidDevice* device) {
    return hid::SimulatedDeviceRegistry::Instance().Register(path, device);
}

bool UnregisterSimulatedHidDevice(const std::wstring& path) {
    return hid::SimulatedDeviceRegistry::Instance().Unregister(path);
}

}  // namespace platform::testing
