// Internal: the process's simulated HID devices by path.
#pragma once

#include "simulated_device_entry.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::hid {

class SimulatedDeviceRegistry {
public:
    static SimulatedDeviceRegistry& Instance();

    bool Register(const std::wstring& path, testing::SimulatedHidDevice* device);
    bool Unregister(const std::wstring& path);
    // The device registered under path, or null.
    std::shared_ptr<SimulatedDeviceEntry> Find(const std::wstring& path);

    // Whether path is reserved for simulated devices.
    static bool IsSimulatedPath(const std::wstring& path);

private:
    SimulatedDeviceRegistry() = default;

    std::mutex mutex_;
    std::map<std::wstring, std::shared_ptr<SimulatedDeviceEntry>> devices_;
};

}  // namespace platform::hid
