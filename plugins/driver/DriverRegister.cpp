// The plug-in's one export and the descriptor it hands out.
#include "CTK52USBComm.h"
#include "InterfaceVersion.h"
#include "JQDriverInfo.h"
#include "NewPluginObject.h"
#include "PluginExport.h"

namespace {

// Vendor ID 0x4D19, then 0x0000, 0xFFBB, 0x0001, as little-endian words; the rest zero.
constexpr uint8_t kDeviceIds[16] = {0x19, 0x4D, 0x00, 0x00, 0xBB, 0xFF, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

uint64_t ProbeDevice(const wchar_t* path) {
    CTK52USBComm device;
    device.Open(path);
    const uint64_t id = device.Identify();
    device.Close();
    return id;
}

JQOperations* CreateDevice(const wchar_t* path) {
    auto* device = plugin::NewPluginObject<CTK52USBComm>();
    if (static_cast<CHIDComm*>(device)->Open(path) != 0) {
        delete device;
        return nullptr;
    }
    // Without its worker the device still works; it only reports no events.
    device->Start();
    return device;
}

int ReleaseDevice(JQOperations* operations) {
    if (operations == nullptr) {
        return 0;
    }
    auto* device = static_cast<CTK52USBComm*>(operations);
    // The worker first: its callback may be inside an operation that uses the connection.
    device->Shutdown();
    delete device;
    return 1;
}

JQDriverInfo descriptor = {L"RX-4820", kDeviceIds, &ProbeDevice, &CreateDevice, &ReleaseDevice};

}  // namespace

PLUGIN_EXPORT JQDriverInfo* JQDriverRegister(uint32_t version) {
    return plugin::IsSupportedInterfaceVersion(version) ? &descriptor : nullptr;
}
