/*
 * Picks the backend for a device path: paths the registry reserves for simulated devices go to
 * their registered entry through SimulatedConnection, and all other paths go to hidapi. A reserved
 * path with nothing registered fails with a message on stderr instead of reaching the system's
 * devices. The same choice serves both opening and the one-off attribute query.
 */
#include "hid_connection.h"

#include "hidapi_connection.h"
#include "simulated_connection.h"
#include "simulated_device_registry.h"

#include <cstdio>

namespace platform::hid {
namespace {

// A path reserved for simulated devices never falls through to the system's devices.
std::shared_ptr<SimulatedDeviceEntry> FindSimulated(const std::wstring& path) {
    auto simulated = SimulatedDeviceRegistry::Instance().Find(path);
    if (!simulated) {
        std::fprintf(stderr, "HID: no simulated device is registered under \"%ls\"\n",
                     path.c_str());
    }
    return simulated;
}

}  // namespace

std::unique_ptr<HidConnection> OpenHidConnection(const std::wstring& path) {
    if (SimulatedDeviceRegistry::IsSimulatedPath(path)) {
        auto simulated = FindSimulated(path);
        // SimulatedConnection::Open gives null when the entry no longer takes connections.
        return simulated ? SimulatedConnection::Open(std::move(simulated)) : nullptr;
    }
    return HidapiConnection::Open(path);
}

bool QueryHidAttributes(const std::wstring& path,
                        CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    if (SimulatedDeviceRegistry::IsSimulatedPath(path)) {
        auto simulated = FindSimulated(path);
        // A missing entry short-circuits to false before Attributes is called.
        return simulated && simulated->Attributes(attributes);
    }
    return HidapiConnection::QueryAttributes(path, attributes);
}

}  // namespace platform::hid
