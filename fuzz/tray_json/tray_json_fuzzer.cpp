// The tray's device list and host events as a host passes them, and the menu they make as
// a person opens it: the icon is right-clicked, the menu built from the list, and one of its
// items (chosen by the input) is picked, which reports a device or a language to the host.
// No exception may leave the plug-in; every reported device text is JSON of an object.
#include <fuzzer/FuzzedDataProvider.h>
#include <json/reader.h>
#include <json/value.h>
#include <platform/testing/tray.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ZNSTray.h"

namespace {

ZNSTray* tray = nullptr;
bool iconShown = false;
size_t choice = 0;

int OnEvent(int code, const char* text) {
    if (text == nullptr) {
        fuzz::Fail("an event without a text");
    }
    if (code == 0x01010201) {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value device;
        std::string errors;
        const std::string json(text);
        if (!reader->parse(json.data(), json.data() + json.size(), &device, &errors) ||
            !device.isObject() || !device["DeviceID"].isUInt64()) {
            fuzz::Fail("a reported device is not an object with its DeviceID");
        }
    }
    return 0;
}

// Collects the commands of a menu, submenus included.
void Commands(const std::vector<platform::testing::MenuItem>& items, std::vector<UINT>& out) {
    for (const auto& item : items) {
        if (item.kind == platform::testing::MenuItem::Kind::String) {
            out.push_back(item.command);
        }
        Commands(item.submenu, out);
    }
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto reg = reinterpret_cast<ZNSTrayRegisterFunction>(
        fuzz::PluginExport(ZNSTRAY_LIBRARY_PATH, "ZNSTrayRegister"));
    tray = reg(0x01000001);
    if (tray == nullptr) {
        fuzz::Fail("no tray");
    }
    tray->SetEventCallback(OnEvent);
    // Menus are answered as they open: the chooser picks by the input, or dismisses.
    platform::testing::SetPopupMenuChooser([](const platform::testing::PopupMenu& menu) {
        std::vector<UINT> commands;
        Commands(menu.items, commands);
        if (commands.empty() || choice == 0) {
            return UINT{0};
        }
        return commands[choice % commands.size()];
    });
    iconShown = tray->CreateIcon(ICON_FILE_PATH, L"fuzz") == 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    choice = input.ConsumeIntegral<uint8_t>();
    const int code = input.ConsumeBool() ? 0x01010101 : input.ConsumeIntegral<int>();
    const std::string event = input.ConsumeRandomLengthString(4096);
    const std::string list = input.ConsumeRemainingBytesAsString();
    try {
        const int listed = tray->SetDeviceList(list.c_str());
        if (listed != 0 && listed != 1) {
            fuzz::Fail("SetDeviceList returned neither 0 nor 1");
        }
        if (tray->OnHostEvent(code, event.c_str()) != 1) {
            fuzz::Fail("OnHostEvent did not return 1");
        }
        if (iconShown) {
            for (const auto& icon : platform::testing::NotificationIcons()) {
                platform::testing::ClickNotificationIcon(icon.window, icon.id,
                                                         platform::testing::MouseButton::Right);
            }
            Pump();
        }
    } catch (...) {
        fuzz::Fail("an exception left the tray");
    }
    return 0;
}
