#include "hid_connection.h"

#include "hidapi_connection.h"
#include "simulated_connection.h"
#include "simulated_device_registry.h"

namespace platform::hid {

std::unique_ptr<HidConnection> OpenHidConnection(const std::wstring& path) {
    if (auto simulated = SimulatedDeviceRegistry::Instance().Find(path)) {
        return SimulatedConnection::Open(std::move(simulated));
    }
    return HidapiConnection::Open(path);
}

bool QueryHidAttributes(const std::wstring& path,
                        CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    if (auto simulated = SimulatedDeviceRegistry::Instance().Find(path)) {
        return simulated->Attributes(attributes);
    }
    return HidapiConnection::QueryAttributes(path, attributes);
}

}  // namespace platform::hid
