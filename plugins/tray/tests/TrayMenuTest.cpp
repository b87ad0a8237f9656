// Clicks on the icon and the menu a right click opens: its device items, separator,
// language submenu and exit item, and the events its commands report.
#include <gtest/gtest.h>

#include <string>

#include "TrayTest.h"

using platform::testing::MouseButton;

namespace {

// The tail every menu ends with while the Chinese file of the build is in use.
const std::string kChineseTail = u8"切换语言{16:简体中文* | 17:English} | 2:退出";

// The language lasts across tests on the shared tray, so each test sets Chinese (2052) again to
// make kChineseTail hold.
class TrayMenuTest : public TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        SwitchLanguage(2052);
    }
};

TEST_F(TrayMenuTest, LeftClickReportsTheClickOnce) {
    EXPECT_TRUE(Click(MouseButton::Left));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    // After the wait the button-down event is in, but a second event from the button-up could
    // still be queued; Sync lets it arrive before the count is checked.
    Sync();  // the button-up message has been handled too
    EXPECT_EQ(EventLog::Events(), (std::vector<TrayEvent>{{0x01010101, ""}}));
    EXPECT_FALSE(platform::testing::IsPopupMenuOpen());
}

TEST_F(TrayMenuTest, WithoutCallbackClicksAreIgnoredAndNoMenuOpens) {
    EXPECT_EQ(Calls().SetEventCallback(nullptr), 1);
    // The count is taken before the clicks, so an unchanged count proves no menu opened.
    const unsigned shown = platform::testing::PopupMenuCount();
    EXPECT_TRUE(Click(MouseButton::Left));
    EXPECT_TRUE(Click(MouseButton::Right));
    Sync();
    EXPECT_EQ(platform::testing::PopupMenuCount(), shown);
    EXPECT_TRUE(EventLog::Events().empty());
}

TEST_F(TrayMenuTest, MenuOpensAtTheCursorForTheHiddenWindow) {
    const auto menu = OpenMenu();
    EXPECT_EQ(menu.owner, SharedTray::Window());
    EXPECT_EQ(menu.flags, 0u);
    // The simulated click is made at the icon's position, so the menu opening at the cursor
    // appears there.
    EXPECT_EQ(menu.position.x, SharedTray::Icon()->position.x);
    EXPECT_EQ(menu.position.y, SharedTray::Icon()->position.y);
    EXPECT_EQ(GetForegroundWindow(), SharedTray::Window());
    EXPECT_EQ(Describe(menu.items), kChineseTail);
}

struct DeviceMenuCase {
    const char* name;
    const char* deviceList;
    std::string devicePart;  // what comes before the language submenu
};

class TrayDeviceMenuTest : public TrayMenuTest,
                           public ::testing::WithParamInterface<DeviceMenuCase> {};

// A device item's command is 256 plus the element's position in the array, so skipped elements
// still use up a command. In the three-device case, 7 is at position 0 and gets 256, the element
// without an id gets nothing, and 9 at position 2 gets 258. Ids must be integers from 0 to
// 18446744073709551615. A model name that is a string comes before the id, joined by a full-width
// colon. Otherwise the id stands alone. Any non-empty array adds a separator, even if no element
// has a usable id.
TEST_P(TrayDeviceMenuTest, ListsUsableDevicesByPosition) {
    ASSERT_EQ(Calls().SetDeviceList(GetParam().deviceList), 1);
    EXPECT_EQ(Describe(ReadMenu().items), GetParam().devicePart + kChineseTail);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceLists, TrayDeviceMenuTest,
    ::testing::Values(
        DeviceMenuCase{"EmptyArray", "[]", ""}, DeviceMenuCase{"Null", "null", ""},
        DeviceMenuCase{"ThreeDevicesOneWithoutId",
                       R"([{"DeviceID": 7, "ModelName": "RX-4820"}, {"ModelName": "RX-4820"},
                           {"DeviceID": 9}])",
                       u8"256:RX-4820：7 | 258:9 | - | "},
        DeviceMenuCase{"NoUsableIdStillSeparates",
                       R"([{"ModelName": "a"}, {"DeviceID": -1}, {"DeviceID": 1.5},
                           {"DeviceID": "7"}, {"DeviceID": 18446744073709551616}])",
                       "- | "},
        DeviceMenuCase{"IdLimits", R"([{"DeviceID": 0}, {"DeviceID": 18446744073709551615}])",
                       "256:0 | 257:18446744073709551615 | - | "},
        DeviceMenuCase{"NonObjectElements", R"([7, "RX", [1], {"DeviceID": 3}])", "259:3 | - | "},
        DeviceMenuCase{"NotAnArray", R"({"DeviceID": 7, "ModelName": "RX-4820"})", ""},
        DeviceMenuCase{"ModelNameNotAString", R"([{"DeviceID": 5, "ModelName": 12}])",
                       "256:5 | - | "},
        DeviceMenuCase{"Utf8ModelName", R"([{"DeviceID": 5, "ModelName": "鼠标 Pro"}])",
                       u8"256:鼠标 Pro：5 | - | "},
        DeviceMenuCase{"CommentsAllowed", "// one mouse\n[{\"DeviceID\": 1 /* first */}]",
                       "256:1 | - | "}),
    [](const ::testing::TestParamInfo<DeviceMenuCase>& info) { return info.param.name; });

TEST_F(TrayMenuTest, DeviceLabelsAreCutTo255Characters) {
    const std::string model(300, 'M');
    ASSERT_EQ(Calls().SetDeviceList("[{\"DeviceID\": 42, \"ModelName\": \"" + model + "\"}]"), 1);
    const auto menu = ReadMenu();
    ASSERT_FALSE(menu.items.empty());
    // 42 is alone at position 0, so its command is 256.
    EXPECT_EQ(menu.items.front().command, 256u);
    EXPECT_EQ(menu.items.front().text, std::wstring(255, L'M'));
}

TEST_F(TrayMenuTest, ListThatDoesNotParseLeavesTheFormerList) {
    // Each unreadable text below must answer 0 and leave this one-device list in place.
    ASSERT_EQ(Calls().SetDeviceList(R"([{"DeviceID": 7}])"), 1);
    const std::string unreadable[] = {
        R"([{"DeviceID": 8)",
        "",
        // Nested deeper than the reader goes.
        "[" + std::string(2000, '[') + std::string(2000, ']') + "]",
        std::string(100000, '['),
        R"([{"DeviceID": 8, "ModelName": )" + std::string(1001, '[') + std::string(1001, ']') +
            "}]",
        // What the library's plain reader refuses.
        R"([{"DeviceID": 8},])",
        R"([{"DeviceID": 8,}])",
        "\xEF\xBB\xBF[{\"DeviceID\": 8}]",
    };
    for (const std::string& json : unreadable) {
        SCOPED_TRACE(json.substr(0, 40));
        EXPECT_EQ(Calls().SetDeviceList(json), 0);
    }
    EXPECT_EQ(Describe(ReadMenu().items), "256:7 | - | " + kChineseTail);
}

TEST_F(TrayMenuTest, DevicesWhoseCommandWouldPassSixteenBitsAreNotShown) {
    // Positions 65278 and 65279 take the last two commands; the ones after would wrap round
    // to the exit command and the language commands.
    std::string list = "[";
    // Ids 1 to 20 then take positions 65278 to 65297, so id 1 gets 256 + 65278 = 65534. In 16
    // bits, id 5 at position 65282 would wrap to 2 (exit), and ids 19 and 20 would wrap to 16 and
    // 17 (the languages).
    for (int position = 0; position < 65278; ++position) {
        list += "null,";
    }
    for (int id = 1; id <= 20; ++id) {
        list += "{\"DeviceID\": " + std::to_string(id) + "},";
    }
    list += "{\"DeviceID\": 99}]";
    ASSERT_EQ(Calls().SetDeviceList(list), 1);
    EXPECT_EQ(Describe(ReadMenu().items), "65534:1 | 65535:2 | - | " + kChineseTail);
}

TEST_F(TrayMenuTest, ChoosingADeviceReportsItsObjectInStyledJson) {
    // The first element has no id, so the element at position 1 takes command 257.
    ASSERT_EQ(Calls().SetDeviceList(R"([{"ModelName": "old"},
        {"DeviceID": 7, "ModelName": "RX-4820", "Extra": {"dpi": [400, 800]}}])"),
              1);
    OpenMenu();
    ASSERT_TRUE(platform::testing::ChoosePopupMenuItem(257));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    EXPECT_EQ(EventLog::Events().front().code, 0x01010201);
    // The event text is the element written with members in alphabetical order and three-space
    // indents, including members the menu does not use.
    EXPECT_EQ(EventLog::Events().front().text,
              "{\n"
              "   \"DeviceID\" : 7,\n"
              "   \"Extra\" : {\n"
              "      \"dpi\" : [ 400, 800 ]\n"
              "   },\n"
              "   \"ModelName\" : \"RX-4820\"\n"
              "}\n");
}

TEST_F(TrayMenuTest, ChoosingExitReportsTheExitEvent) {
    OpenMenu();
    ASSERT_TRUE(platform::testing::ChoosePopupMenuItem(2));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    EXPECT_EQ(EventLog::Events(), (std::vector<TrayEvent>{{0x01010102, ""}}));
}

TEST_F(TrayMenuTest, CommandsFromElsewhereAreReportedByTheirRule) {
    ASSERT_EQ(Calls().SetDeviceList(R"([{"DeviceID": 1}, {"ModelName": "no id"}])"), 1);
    struct Case {
        WORD command;
        std::vector<TrayEvent> events;
    };
    const Case cases[] = {
        {3, {{0x01010103, ""}}},
        {255, {{0x010101FF, ""}}},
        {256, {{0x01010201, "{\n   \"DeviceID\" : 1\n}\n"}}},
        {257, {}},  // the element has no usable identifier
        {258, {}},  // beyond the list
        {0xFFFF, {}},
    };
    for (const Case& c : cases) {
        EventLog::Clear();
        // Posted rather than sent, so the command passes through the host thread's queue like a
        // menu choice; Sync then waits until it is handled.
        ASSERT_TRUE(PostMessageW(SharedTray::Window(), WM_COMMAND, MAKEWPARAM(c.command, 0), 0));
        Sync();
        EXPECT_EQ(EventLog::Events(), c.events) << c.command;
    }
}

}  // namespace
