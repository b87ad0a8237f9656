// Reading the host's device list: a JSON array of objects with "DeviceID" and optionally
// "ModelName". Anything else in it yields no device.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tray {

struct DeviceMenuEntry {
    unsigned position;  // in the list, so the command is the first device command plus it
    std::wstring label;
};

class DeviceList {
public:
    explicit DeviceList(const Json::Value& list) : list_(list) {}

    bool HasElements() const { return list_.isArray() && !list_.empty(); }
    // One entry per element with a usable "DeviceID": "<ModelName>：<DeviceID>", or the
    // identifier alone, cut to the longest label a menu item takes. Only positions whose
    // command fits 16 bits get an entry.
    std::vector<DeviceMenuEntry> MenuEntries() const;
    // The element at position when it is a usable device.
    const Json::Value* UsableDeviceAt(unsigned position) const;

private:
    // A non-negative integral number below 2^64.
    static std::optional<uint64_t> DeviceId(const Json::Value& element);

    const Json::Value& list_;
};

}  // namespace tray
