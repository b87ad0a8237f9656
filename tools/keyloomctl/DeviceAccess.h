// The mice a host can reach: hidraw devices of the mouse's vendor probed with the driver,
// or the simulated mouse; opening one as the driver's device object.
#pragma once

#include "Io.h"
#include "PluginLoader.h"
#include "SimulatedMouseHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct JQDriverInfo;
class JQOperations;

namespace keyloomctl {

struct DeviceOptions {
    bool simulate = false;
    std::string simulateState;
    std::string device;
};

struct FoundMouse {
    std::string path;
    std::string model;
    uint64_t uniqueId = 0;
};

// A device of the mouse's vendor that could not be opened, and what to do about it.
struct UnreachableDevice {
    std::string path;
    std::string reason;
};

struct DeviceScan {
    std::vector<FoundMouse> mice;
    std::vector<UnreachableDevice> unreachable;
};

// Why the node at path cannot be opened for reading and writing, with the fix a person
// applies; empty when it can be opened.
std::string DiagnoseOpen(const std::string& path);

class DeviceSession {
public:
    DeviceSession(const DeviceOptions& options, const Io& io);
    // Writes the simulated mouse's state file, if any (a failure is reported on io.err).
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    DeviceScan Scan() const;
    // --device, or the only mouse found (the first when there are several). Throws
    // CommandError (exit 1) when no mouse is there, saying why.
    std::string ChoosePath() const;
    JQDriverInfo& Driver() const { return *driver_; }
    // The simulated mouse under --simulate, else null.
    SimulatedMouseHost* Simulated() const { return simulated_.get(); }

private:
    const Io& io_;
    std::unique_ptr<SimulatedMouseHost> simulated_;
    PluginLibrary library_;
    JQDriverInfo* driver_;
    DeviceOptions options_;
};

// A device object from CreateDevice, handed back to ReleaseDevice at the end.
class OpenDevice {
public:
    // Throws CommandError (exit 1) when the device does not open.
    OpenDevice(JQDriverInfo& driver, const std::string& path);
    ~OpenDevice();
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    JQOperations* operator->() const { return device_; }
    JQOperations& operator*() const { return *device_; }
    const std::string& Path() const { return path_; }

private:
    JQDriverInfo& driver_;
    JQOperations* device_;
    std::string path_;
};

}  // namespace keyloomctl
