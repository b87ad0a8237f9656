// The tray plug-in on a desktop's session bus: its icon and menu as a panel sees and uses
// them, through a watcher and a panel written to the protocol.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "../EventLog.h"
#include "../TrayCalls.h"
#include "../TrayHost.h"
#include "PrivateSessionBus.h"
#include "TestPanel.h"
#include "TestWatcher.h"

using namespace std::chrono_literals;

namespace {

// Limit for each wait on the bus: registrations, signals and events.
constexpr auto kWait = 10s;
constexpr int kClickEvent = 0x01010101;
constexpr int kExitEvent = 0x01010102;
constexpr int kLanguageEvent = 0x01010105;
constexpr int kDeviceEvent = 0x01010201;

// Three devices: a model with an id, a model without one, an id alone.
const char* const kDevices =
    R"([{"DeviceID": 7, "ModelName": "RX-4820"}, {"ModelName": "RX-1"}, {"DeviceID": 9}])";

// Members are built in declaration order, so the private bus is up before the watcher connects to
// it. Each test gets its own host and tray object, unlike the shared tray of the Windows tests.
class TrayDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.Running());
        ASSERT_TRUE(watcher_->Running());
        host_ = std::make_unique<TrayHost>();
        ASSERT_NE(host_->Register(), nullptr);
        // Registering needs no object yet, so the calls are made with a null tray.
        tray_ = TrayCalls(*host_, nullptr).Register(0x01000001);
        ASSERT_NE(tray_, nullptr);
        EventLog::Clear();
        // The callback is set before CreateIcon, so events from the panel's first actions are
        // recorded.
        Calls().SetEventCallback(&EventLog::Record);
        ASSERT_EQ(Calls().CreateIcon(TRAY_ICON_PATH, L"RX-4820 ready"), 1);
        // The tray's name on the bus, read from the only notification icon; empty if there is not
        // exactly one.
        busName_ = BusName();
        ASSERT_FALSE(busName_.empty());
        panel_ = std::make_unique<TestPanel>(busName_);
        ASSERT_TRUE(panel_->Connected());
    }
    void TearDown() override {
        // The panel goes first, and the tray is released through host_ before host_ and its thread
        // are destroyed.
        panel_.reset();
        if (tray_ != nullptr) {
            Calls().Release();
        }
        host_.reset();
    }

    TrayCalls Calls() { return TrayCalls(*host_, tray_); }
    static std::string BusName() {
        const auto icons = platform::testing::NotificationIcons();
        return icons.size() == 1 ? icons.front().busName : std::string();
    }
    // Opens the menu as a panel does and returns its layout.
    PanelMenuItem OpenMenu() {
        // The count is taken before the request, so the wait only ends on an update that comes
        // after AboutToShow.
        const size_t updates = panel_->SignalCount("LayoutUpdated");
        EXPECT_TRUE(panel_->AboutToShow(0));
        EXPECT_TRUE(panel_->WaitForSignal("LayoutUpdated", updates, kWait));
        return panel_->Layout();
    }
    // Opens the menu, clicks the item labelled label and returns the event it gave.
    TrayEvent Choose(const std::string& label) {
        // Cleared first, so the event returned belongs to this click.
        EventLog::Clear();
        const PanelMenuItem menu = OpenMenu();
        const PanelMenuItem* item = TestPanel::Find(menu, label);
        if (item == nullptr) {
            ADD_FAILURE() << "no item " << label << " in " << TestPanel::Describe(menu.children);
            // An empty event is returned, so the caller's comparison fails as well.
            return {};
        }
        panel_->Event(item->id, "clicked");
        if (!EventLog::WaitForEvents(1)) {
            ADD_FAILURE() << "no event for " << label;
            return {};
        }
        return EventLog::Events().front();
    }

    PrivateSessionBus bus_;
    std::unique_ptr<TestWatcher> watcher_ = std::make_unique<TestWatcher>();
    std::unique_ptr<TrayHost> host_;
    ZNSTray* tray_ = nullptr;
    std::string busName_;
    std::unique_ptr<TestPanel> panel_;
};

TEST_F(TrayDesktopTest, TheIconRegistersWithItsTooltipAndTheIconFilesImage) {
    EXPECT_TRUE(watcher_->WaitForRegistration(busName_, 0, kWait));
    EXPECT_EQ(panel_->Text("Status"), "Active");
    EXPECT_EQ(panel_->ToolTipTitle(), "RX-4820 ready");
    // The title is fixed by the tray, not taken from the tooltip given to CreateIcon.
    EXPECT_EQ(panel_->Text("Title"),
              "\xE6\xBE\x9C\xE9\xBC\x8E\xE6\x89\x98\xE7\x9B\x98");  // 澜鼎托盘
    const auto pixmaps = panel_->IconPixmap();
    ASSERT_EQ(pixmaps.size(), 1u);
    EXPECT_EQ(pixmaps[0].width, 16);
    EXPECT_EQ(pixmaps[0].height, 16);

    // The count is taken before the change, so the wait needs a NewToolTip signal sent after it.
    const size_t tips = panel_->SignalCount("NewToolTip");
    EXPECT_EQ(Calls().SetTipText(L"RX-4820 battery low"), 1);
    EXPECT_TRUE(panel_->WaitForSignal("NewToolTip", tips, kWait));
    EXPECT_EQ(panel_->ToolTipTitle(), "RX-4820 battery low");
}

TEST_F(TrayDesktopTest, ActivateReportsOneClickToTheHost) {
    panel_->Activate(10, 10);
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    // Running an empty task on the host lets a second event arrive before the log is compared.
    host_->Run([] {});
    EXPECT_EQ(EventLog::Events(), (std::vector<TrayEvent>{{kClickEvent, ""}}));
}

TEST_F(TrayDesktopTest, TheMenuListsTheDevicesTheLanguagesWithTheCurrentOneAndExit) {
    ASSERT_EQ(Calls().SetDeviceList(kDevices), 1);
    // The language event from the host uses the same code as a click event. The device without an
    // id has no item, so only two device labels appear.
    ASSERT_EQ(Calls().OnHostEvent(kClickEvent, R"({"currentLanguage": 1033})"), 1);
    EXPECT_EQ(TestPanel::Describe(OpenMenu().children),
              "RX-4820\xEF\xBC\x9A"
              "7 | 9 | - | Language{Chinese (Simplified) | English*} | Exit");
    // Without devices: the languages and exit alone.
    ASSERT_EQ(Calls().SetDeviceList("[]"), 1);
    // Closes the menu as a panel would before it is opened again for the new layout.
    panel_->Event(0, "closed");
    EXPECT_EQ(TestPanel::Describe(OpenMenu().children),
              "Language{Chinese (Simplified) | English*} | Exit");
}

TEST_F(TrayDesktopTest, EachItemClickedReportsItsEvent) {
    ASSERT_EQ(Calls().SetDeviceList(kDevices), 1);
    ASSERT_EQ(Calls().OnHostEvent(kClickEvent, R"({"currentLanguage": 1033})"), 1);
    struct Case {
        const char* label;
        TrayEvent event;
    };
    // Chinese last: choosing it switches the labels.
    const Case cases[] = {
        {"RX-4820\xEF\xBC\x9A"
         "7",
         {kDeviceEvent, "{\n   \"DeviceID\" : 7,\n   \"ModelName\" : \"RX-4820\"\n}\n"}},
        {"9", {kDeviceEvent, "{\n   \"DeviceID\" : 9\n}\n"}},
        {"English", {kLanguageEvent, "{\n   \"currentLanguage\" : 1033\n}\n"}},
        {"Exit", {kExitEvent, ""}},
        {"Chinese (Simplified)", {kLanguageEvent, "{\n   \"currentLanguage\" : 2052\n}\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Choose(c.label), c.event);
    }
    // The switch shows at the next opening: the check mark moved to Chinese.
    const PanelMenuItem menu = OpenMenu();
    // Two devices, the separator, the language submenu and Exit make five children, so index 3 is
    // the submenu, with Chinese first.
    ASSERT_EQ(menu.children.size(), 5u);
    const PanelMenuItem& languages = menu.children[3];
    ASSERT_EQ(languages.children.size(), 2u);
    EXPECT_TRUE(languages.children[0].Checked());
    EXPECT_FALSE(languages.children[1].Checked());
}

TEST_F(TrayDesktopTest, HidingTakesTheItemOffTheBusAndShowingRegistersItAgain) {
    ASSERT_TRUE(watcher_->WaitForRegistration(busName_, 0, kWait));
    EXPECT_EQ(Calls().HideIcon(), 1);
    // Hiding gives up the bus name, so the panel finds no owner for it.
    EXPECT_FALSE(panel_->HasOwner(busName_));
    EXPECT_EQ(Calls().ShowIcon(), 1);
    const std::string shown = BusName();
    ASSERT_FALSE(shown.empty());
    // Showing registers under a new name, so a panel has to find the icon again through the
    // watcher.
    EXPECT_NE(shown, busName_);
    EXPECT_TRUE(watcher_->WaitForRegistration(shown, 0, kWait));
    EXPECT_EQ(TestPanel(shown).Text("Status"), "Active");
}

TEST_F(TrayDesktopTest, AWatcherThatRestartsSeesTheIconAgain) {
    ASSERT_TRUE(watcher_->WaitForRegistration(busName_, 0, kWait));
    watcher_.reset();
    watcher_ = std::make_unique<TestWatcher>();
    // The tray registers with the new watcher by itself, under the name it already had.
    EXPECT_TRUE(watcher_->WaitForRegistration(busName_, 0, kWait));
}

// Not a fixture test, so no private bus is started.
TEST(TrayNoBusTest, WithoutASessionBusCreateIconFails) {
    // With both variables unset no session bus can be found, so CreateIcon has nothing to register
    // with.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    TrayHost host;
    ASSERT_NE(host.Register(), nullptr);
    ZNSTray* tray = TrayCalls(host, nullptr).Register(0x01000001);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(TrayCalls(host, tray).CreateIcon(TRAY_ICON_PATH, L"RX-4820"), 0);
    EXPECT_TRUE(platform::testing::NotificationIcons().empty());
    // Release still answers 0 for an object that never got an icon.
    EXPECT_EQ(TrayCalls(host, tray).Release(), 0);
}

}  // namespace
