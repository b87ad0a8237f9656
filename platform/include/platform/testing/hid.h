// Test interface: simulated HID devices. A device registered under a path is what
// CHIDCommSTD::Open reaches for that path, instead of a device of the system.
#pragma once

#include <HIDComm.h>

#include <cstddef>
#include <string>

namespace platform::testing {

// The platform's side of a registered device: carries its input reports to the host.
class SimulatedHidPort {
public:
    // Hands an input report (report ID first) to every open handle of the device; each
    // handle's reader thread delivers it to OnReport. False when no handle is open: the
    // report is lost, as on a real bus.
    virtual bool EmitInputReport(const unsigned char* report, std::size_t length) = 0;

protected:
    ~SimulatedHidPort() = default;
};

// A device model supplied by the test. Called from the threads of the host (Write, Read,
// GetHIDAttCap) while the device is registered; it serialises itself.
class SimulatedHidDevice {
public:
    virtual ~SimulatedHidDevice() = default;

    // Registration hands the device its port, unregistration takes it away (null). The
    // port may be used from any thread until then.
    virtual void Attach(SimulatedHidPort* port) = 0;
    // One output report written by the host, report ID first. False makes that Write fail.
    virtual bool OnOutputReport(const unsigned char* report, std::size_t length) = 0;
    // Answers Read (a request for the current input report, report ID in data[0]): the
    // report's length, or 0 when the device has none to give.
    virtual std::size_t OnInputReportRequest(unsigned char* /*data*/, std::size_t /*capacity*/) {
        return 0;
    }
    // What GetHIDAttCap reports for the device.
    virtual CHIDComm::_HID_ATTRIBUTES_CAPABILITES Attributes() const { return {}; }
};

// Simulated devices live under paths that start with this prefix, and only there. A path
// with it never reaches a device of the system: when nothing is registered under it, opening
// it fails at once and says so on standard error, so a mistyped path in a test cannot touch
// real hardware.
inline constexpr wchar_t kSimulatedHidPathPrefix[] = L"sim:";

// Registers device under path. False when the path is taken or lacks the prefix. The caller
// keeps the device alive until UnregisterSimulatedHidDevice returns.
bool RegisterSimulatedHidDevice(const std::wstring& path, SimulatedHidDevice* device);

// Unplugs the device: open handles stay open but their writes fail and no report reaches
// them any more. Waits for calls into the device to return, then detaches its port. False
// when nothing is registered under path.
bool UnregisterSimulatedHidDevice(const std::wstring& path);

}  // namespace platform::testing
