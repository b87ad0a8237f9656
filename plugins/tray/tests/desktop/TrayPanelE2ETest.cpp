// The tray plug-in in a real panel: Debian's xfce4-panel on a private X server and session
// bus shows the icon, and a person's clicks (xdotool) reach the host.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../EventLog.h"
#include "../TrayCalls.h"
#include "../TrayHost.h"
#include "XfcePanelSession.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 20s;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kCyan = 0x00FFFF;

// A 32 x 32 icon, 24-bit DIB: the left half magenta, the right half cyan; colours no panel
// theme draws, so where they show is where the icon is.
std::string TwoColourIcon() {
    auto little = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    const int size = 32;
    std::string image;
    little(image, 40, 4);
    little(image, size, 4);
    little(image, 2 * size, 4);
    little(image, 1, 2);
    little(image, 24, 2);
    image += std::string(24, '\0');
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t colour = x < size / 2 ? kMagenta : kCyan;
            image += static_cast<char>(colour & 0xFF);          // blue
            image += static_cast<char>((colour >> 8) & 0xFF);   // green
            image += static_cast<char>((colour >> 16) & 0xFF);  // red
        }
    }
    image += std::string(4 * size, '\0');  // AND mask: everything shows
    std::string file;
    little(file, 0, 2);
    little(file, 1, 2);
    little(file, 1, 2);
    file += static_cast<char>(size);
    file += static_cast<char>(size);
    file += std::string(2, '\0');
    little(file, 1, 2);
    little(file, 24, 2);
    little(file, static_cast<uint32_t>(image.size()), 4);
    little(file, 22, 4);
    return file + image;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        ++count;
    }
};

// Where a colour shows in the top strip of the screen, where the panel is.
Box Find(const XfcePanelSession::Shot& shot, uint32_t colour) {
    Box box;
    for (int y = 0; y < std::min(shot.height, 60); ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.At(x, y) == colour) {
                box.Add(x, y);
            }
        }
    }
    return box;
}

template <typename Ready>
bool Eventually(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(TrayPanelE2ETest, XfcePanelShowsTheIconAndItsClicksAndMenuReachTheHost) {
    XfcePanelSession desktop;
    ASSERT_TRUE(desktop.Failure().empty()) << desktop.Failure();
    const fs::path iconFile =
        fs::temp_directory_path() / ("panel_icon_" + std::to_string(getpid()) + ".ico");
    std::ofstream(iconFile, std::ios::binary) << TwoColourIcon();

    TrayHost host;
    ASSERT_NE(host.Register(), nullptr);
    ZNSTray* tray = TrayCalls(host, nullptr).Register(0x01000001);
    ASSERT_NE(tray, nullptr);
    TrayCalls calls(host, tray);
    EventLog::Clear();
    calls.SetEventCallback(&EventLog::Record);
    calls.SetDeviceList(R"([{"DeviceID": 7, "ModelName": "RX-4820"}])");
    calls.OnHostEvent(0x01010101, R"({"currentLanguage": 1033})");
    ASSERT_EQ(calls.CreateIcon(iconFile.wstring(), L"RX-4820"), 1);
    fs::remove(iconFile);

    // The icon's pixels in the panel: magenta beside cyan, as the file has them.
    Box magenta;
    Box cyan;
    ASSERT_TRUE(Eventually([&] {
        const auto shot = desktop.Screenshot();
        magenta = Find(shot, kMagenta);
        cyan = Find(shot, kCyan);
        return magenta.count >= 64 && cyan.count >= 64;
    })) << "the icon did not show in the panel";
    EXPECT_LT(magenta.right, cyan.left);
    EXPECT_LE(cyan.left - magenta.right, 2);
    EXPECT_NEAR(magenta.top, cyan.top, 1);
    EXPECT_NEAR(magenta.bottom - magenta.top,
                magenta.right - magenta.left + cyan.right - cyan.left + 1,
                3);  // square as the image
    const int x = (magenta.left + cyan.right) / 2;
    const int y = (magenta.top + magenta.bottom) / 2;

    // A left click is the host's click event.
    ASSERT_TRUE(desktop.Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(desktop.Xdotool({"click", "1"}));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    EXPECT_EQ(EventLog::Events().front(), (TrayEvent{0x01010101, ""}));
    EventLog::Clear();

    // A right click opens the menu as a window of its own. The panel shows the menu it holds
    // at once, while the plug-in builds its own only when the click reaches it: the first
    // time that is a placeholder, which the plug-in's menu fills a moment later.
    const size_t popupsBefore = desktop.PopupWindows().size();
    const unsigned menusBefore = platform::testing::PopupMenuCount();
    ASSERT_TRUE(desktop.Xdotool({"click", "3"}));
    ASSERT_TRUE(Eventually([&] { return platform::testing::PopupMenuCount() > menusBefore; }))
        << "the plug-in was not asked for its menu";
    ASSERT_TRUE(Eventually([&] { return desktop.PopupWindows().size() > popupsBefore; }))
        << "no menu window opened";
    ASSERT_TRUE(desktop.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(Eventually([&] { return desktop.PopupWindows().size() == popupsBefore; }));

    // From then on the menu opens whole: four rows at least (the device, the separator, the
    // languages and exit).
    ASSERT_TRUE(desktop.Xdotool({"click", "3"}));
    XfcePanelSession::Rect menu;
    ASSERT_TRUE(Eventually([&] {
        const auto popups = desktop.PopupWindows();
        if (popups.size() <= popupsBefore) {
            return false;
        }
        menu = popups.back();
        return menu.height >= 60;
    })) << "the menu did not open whole";
    EXPECT_GE(menu.y, magenta.top);

    // Choosing its first item, the device, reports the device.
    ASSERT_TRUE(desktop.Xdotool({"key", "Down"}));
    ASSERT_TRUE(desktop.Xdotool({"key", "Return"}));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    EXPECT_EQ(
        EventLog::Events().front(),
        (TrayEvent{0x01010201, "{\n   \"DeviceID\" : 7,\n   \"ModelName\" : \"RX-4820\"\n}\n"}));
    EXPECT_TRUE(Eventually([&] { return desktop.PopupWindows().size() == popupsBefore; }));

    EXPECT_EQ(calls.Release(), 0);
}

}  // namespace
