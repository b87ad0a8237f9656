/*
 * Creates one tray for the whole test program in a global gtest environment. SetUp makes a host,
 * registers the plug-in through TrayCalls, creates the icon once and keeps the result together
 * with the window and id of the single notification icon. The accessors read this static state,
 * and TearDown releases the object before the host is destroyed.
 */
#include "SharedTray.h"

#include <gtest/gtest.h>

#include <memory>

#include "TrayCalls.h"

namespace {

struct State {
    std::unique_ptr<TrayHost> host;
    ZNSTray* tray = nullptr;
    int createResult = 0;
    HWND window = nullptr;
    UINT iconId = 0;
};

State& TheState() {
    static State state;
    return state;
}

class SharedTrayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        State& state = TheState();
        state.host = std::make_unique<TrayHost>();
        ASSERT_NE(state.host->Register(), nullptr);
        TrayCalls calls(*state.host, nullptr);
        state.tray = calls.Register(0x01000001);
        ASSERT_NE(state.tray, nullptr);
        state.createResult = TrayCalls(*state.host, state.tray)
                                 .CreateIcon(SharedTray::IconFile(), SharedTray::CreateTip());
        const auto icons = platform::testing::NotificationIcons();
        // The window and id stay unset unless exactly one icon is listed, and Icon() then finds
        // nothing.
        if (icons.size() == 1) {
            state.window = icons.front().window;
            state.iconId = icons.front().id;
        }
    }

    void TearDown() override {
        State& state = TheState();
        if (state.tray != nullptr) {
            TrayCalls(*state.host, state.tray).Release();
            state.tray = nullptr;
        }
        state.host.reset();
    }
};

// Registered during static initialization; gtest takes ownership and runs SetUp before the first
// test.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SharedTrayEnvironment);

}  // namespace

TrayHost& SharedTray::Host() {
    return *TheState().host;
}

ZNSTray* SharedTray::Tray() {
    return TheState().tray;
}

int SharedTray::CreateResult() {
    return TheState().createResult;
}

// Searches the current icons at each call, so the result shows whether the icon is present now.
std::optional<platform::testing::NotificationIcon> SharedTray::Icon() {
    for (const auto& icon : platform::testing::NotificationIcons()) {
        if (icon.window == TheState().window && icon.id == TheState().iconId) {
            return icon;
        }
    }
    return std::nullopt;
}

HWND SharedTray::Window() {
    return TheState().window;
}

UINT SharedTray::IconId() {
    return TheState().iconId;
}

std::wstring SharedTray::IconFile() {
    return TRAY_ICON_PATH;
}

std::wstring SharedTray::CreateTip() {
    // The 8-character prefix plus 56 fill characters makes 64.
    return L"RX-4820 " + std::wstring(56, L'x');  // 64 characters, the longest allowed
}
