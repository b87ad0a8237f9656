// The X to Windows translation of keys and buttons, without an X server.
#include "../../src/x11/key_event_translator.h"
#include "../../src/x11/mouse_event_translator.h"
#include "../../src/x11/windows_key.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::x11 {
namespace {

// The evdev code of a key, and the Windows virtual-key code, scan code and extended flag it must
// map to with Num Lock on.
struct KeyCase {
    const char* key;
    unsigned evdev;
    DWORD vk;
    DWORD scan;
    bool extended;
};

// One row per key with a special code; the letter, digit, F-key and keypad runs are
// checked at their ends.
const KeyCase kKeyCases[] = {
    {"Esc", 1, 0x1B, 0x01, false},
    {"1", 2, '1', 0x02, false},
    {"0", 11, '0', 0x0B, false},
    {"-", 12, 0xBD, 0x0C, false},
    {"=", 13, 0xBB, 0x0D, false},
    {"Backspace", 14, 0x08, 0x0E, false},
    {"Tab", 15, 0x09, 0x0F, false},
    {"Q", 16, 'Q', 0x10, false},
    {"P", 25, 'P', 0x19, false},
    {"[", 26, 0xDB, 0x1A, false},
    {"]", 27, 0xDD, 0x1B, false},
    {"Enter", 28, 0x0D, 0x1C, false},
    {"Left Ctrl", 29, 0xA2, 0x1D, false},
    {"A", 30, 'A', 0x1E, false},
    {"L", 38, 'L', 0x26, false},
    {";", 39, 0xBA, 0x27, false},
    {"'", 40, 0xDE, 0x28, false},
    {"`", 41, 0xC0, 0x29, false},
    {"Left Shift", 42, 0xA0, 0x2A, false},
    {"\\", 43, 0xDC, 0x2B, false},
    {"Z", 44, 'Z', 0x2C, false},
    {"M", 50, 'M', 0x32, false},
    {",", 51, 0xBC, 0x33, false},
    {".", 52, 0xBE, 0x34, false},
    {"/", 53, 0xBF, 0x35, false},
    {"Right Shift", 54, 0xA1, 0x36, false},
    {"Num *", 55, 0x6A, 0x37, false},
    {"Left Alt", 56, 0xA4, 0x38, false},
    {"Space", 57, 0x20, 0x39, false},
    {"Caps Lock", 58, 0x14, 0x3A, false},
    {"F1", 59, 0x70, 0x3B, false},
    {"F10", 68, 0x79, 0x44, false},
    {"Num Lock", 69, 0x90, 0x45, true},
    {"Scroll Lock", 70, 0x91, 0x46, false},
    {"Num 7", 71, 0x67, 0x47, false},
    {"Num -", 74, 0x6D, 0x4A, false},
    {"Num 5", 76, 0x65, 0x4C, false},
    {"Num +", 78, 0x6B, 0x4E, false},
    {"Num 1", 79, 0x61, 0x4F, false},
    {"Num 0", 82, 0x60, 0x52, false},
    {"Num .", 83, 0x6E, 0x53, false},
    {"102nd key", 86, 0xE2, 0x56, false},
    {"F11", 87, 0x7A, 0x57, false},
    {"F12", 88, 0x7B, 0x58, false},
    {"Num Enter", 96, 0x0D, 0x1C, true},
    {"Right Ctrl", 97, 0xA3, 0x1D, true},
    {"Num /", 98, 0x6F, 0x35, true},
    {"Print Screen", 99, 0x2C, 0x37, true},
    {"Right Alt", 100, 0xA5, 0x38, true},
    {"Home", 102, 0x24, 0x47, true},
    {"Up", 103, 0x26, 0x48, true},
    {"Page Up", 104, 0x21, 0x49, true},
    {"Left", 105, 0x25, 0x4B, true},
    {"Right", 106, 0x27, 0x4D, true},
    {"End", 107, 0x23, 0x4F, true},
    {"Down", 108, 0x28, 0x50, true},
    {"Page Down", 109, 0x22, 0x51, true},
    {"Insert", 110, 0x2D, 0x52, true},
    {"Delete", 111, 0x2E, 0x53, true},
    {"Pause", 119, 0x13, 0x45, false},
    {"Left Win", 125, 0x5B, 0x5B, true},
    {"Right Win", 126, 0x5C, 0x5C, true},
    {"Applications", 127, 0x5D, 0x5D, true},
};

// Several rows share a scan code and differ only in the extended flag, such as Enter and Num Enter
// at 0x1C, or Num Lock and Pause at 0x45, so the flag is checked together with both codes.
TEST(WindowsKeyFromEvdev, GivesCodeScanAndExtendedFlagOfEachKey) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.key);
        // true is the Num Lock state the table assumes; the keypad test below passes false for the
        // other state.
        std::optional<WindowsKey> key = WindowsKeyFromEvdev(c.evdev, true);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->vkCode, c.vk);
        EXPECT_EQ(key->scanCode, c.scan);
        EXPECT_EQ(key->extended, c.extended);
    }
}

// Every code of the editor's key name table comes from some key.
TEST(WindowsKeyFromEvdev, CoversEveryRecordableKey) {
    // Scans evdev codes 0 to 255 and collects every virtual-key code any of them gives with Num
    // Lock on.
    std::set<DWORD> produced;
    for (unsigned evdev = 0; evdev < 256; ++evdev) {
        if (std::optional<WindowsKey> key = WindowsKeyFromEvdev(evdev, true)) {
            produced.insert(key->vkCode);
        }
    }
    // Each code listed here, and each code of the four runs added below, must come from at least
    // one evdev code. produced is a set, so a present code counts exactly 1.
    std::set<DWORD> recordable = {8,   9,   13,  19,  20,  27,  32,  33,  34,  35,  36,
                                  37,  38,  39,  40,  44,  45,  46,  91,  92,  106, 107,
                                  109, 110, 111, 144, 145, 160, 161, 162, 163, 164, 165,
                                  186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
    for (DWORD code = 48; code <= 57; ++code)
        recordable.insert(code);
    for (DWORD code = 65; code <= 90; ++code)
        recordable.insert(code);
    for (DWORD code = 96; code <= 105; ++code)
        recordable.insert(code);
    for (DWORD code = 112; code <= 123; ++code)
        recordable.insert(code);
    for (DWORD code : recordable) {
        EXPECT_EQ(produced.count(code), 1u) << "no key gives code " << code;
    }
    // Generic modifier codes never come from a low-level hook: only the sided ones.
    for (DWORD generic : {0x10u, 0x11u, 0x12u}) {
        EXPECT_EQ(produced.count(generic), 0u) << generic;
    }
}

// With Num Lock off, these eleven keypad keys give other codes. For example, evdev 71 gives 0x67
// as Num 7 with Num Lock on, but 0x24 here, the code the table expects for Home.
TEST(WindowsKeyFromEvdev, KeypadNavigatesWhileNumLockIsOff) {
    const struct {
        unsigned evdev;
        DWORD vk;
    } cases[] = {{71, 0x24}, {72, 0x26}, {73, 0x21}, {75, 0x25}, {76, 0x0C}, {77, 0x27},
                 {79, 0x23}, {80, 0x28}, {81, 0x22}, {82, 0x2D}, {83, 0x2E}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.evdev);
        std::optional<WindowsKey> key = WindowsKeyFromEvdev(c.evdev, false);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->vkCode, c.vk);
        // Same physical key as with Num Lock on: same scan code, and unlike the
        // navigation block it is not an extended key.
        EXPECT_EQ(key->scanCode, WindowsKeyFromEvdev(c.evdev, true)->scanCode);
        EXPECT_FALSE(key->extended);
    }
    // Operators and keypad Enter do not depend on Num Lock.
    for (unsigned evdev : {55u, 74u, 78u, 96u, 98u}) {
        EXPECT_EQ(WindowsKeyFromEvdev(evdev, false)->vkCode,
                  WindowsKeyFromEvdev(evdev, true)->vkCode);
    }
}

TEST(WindowsKeyFromEvdev, KeysWithoutWindowsCodeGiveNothing) {
    // Codes without a Windows key give no value, including 1000, which is beyond the range the
    // coverage test scans.
    for (unsigned evdev : {0u, 84u, 85u, 240u, 255u, 1000u}) {
        EXPECT_FALSE(WindowsKeyFromEvdev(evdev, true).has_value()) << evdev;
    }
}

// These values match rows of kKeyCases: A is 30, Left Ctrl 29, Left Alt 56 and Right Alt 100.
// kUnknown, 240, is one of the codes that maps to nothing.
constexpr unsigned kA = 30;
constexpr unsigned kLeftCtrl = 29;
constexpr unsigned kLeftAlt = 56;
constexpr unsigned kRightAlt = 100;
constexpr unsigned kUnknown = 240;

// One input to the translator, and the message and low-level flags expected back.
struct Step {
    unsigned evdev;
    bool down;
    WPARAM message;
    DWORD flags;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

// As the cases expect, a press becomes WM_SYSKEYDOWN when Alt is down after it and Ctrl is not
// held. A release becomes WM_SYSKEYUP when Alt is still down after it and Ctrl is not held.
// LLKHF_ALTDOWN marks events after which Alt is down, so the last Alt to be released gives plain
// WM_KEYUP.
TEST(KeyEventTranslator, ReportsMessagesAndFlagsAsWindowsDoes) {
    const SequenceCase cases[] = {
        {"plain key", {{kA, true, WM_KEYDOWN, 0}, {kA, false, WM_KEYUP, LLKHF_UP}}},
        {"held key repeats as key-downs",
         {{kA, true, WM_KEYDOWN, 0},
          {kA, true, WM_KEYDOWN, 0},
          {kA, true, WM_KEYDOWN, 0},
          {kA, false, WM_KEYUP, LLKHF_UP}}},
        {"Alt pressed and released alone",
         {{kLeftAlt, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN}, {kLeftAlt, false, WM_KEYUP, LLKHF_UP}}},
        {"key while Alt is held",
         {{kLeftAlt, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN},
          {kA, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN},
          {kA, false, WM_SYSKEYUP, LLKHF_ALTDOWN | LLKHF_UP},
          {kLeftAlt, false, WM_KEYUP, LLKHF_UP},
          {kA, true, WM_KEYDOWN, 0}}},
        {"right Alt is extended",
         {{kRightAlt, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN | LLKHF_EXTENDED},
          {kA, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN},
          {kRightAlt, false, WM_KEYUP, LLKHF_UP | LLKHF_EXTENDED}}},
        {"Ctrl with Alt is no system key",
         {{kLeftCtrl, true, WM_KEYDOWN, 0},
          {kLeftAlt, true, WM_KEYDOWN, LLKHF_ALTDOWN},
          {kA, true, WM_KEYDOWN, LLKHF_ALTDOWN},
          {kLeftCtrl, false, WM_SYSKEYUP, LLKHF_ALTDOWN | LLKHF_UP},
          {kA, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN}}},
        {"both Alt keys: releasing one keeps Alt down",
         {{kLeftAlt, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN},
          {kRightAlt, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN | LLKHF_EXTENDED},
          {kLeftAlt, false, WM_SYSKEYUP, LLKHF_ALTDOWN | LLKHF_UP},
          {kA, true, WM_SYSKEYDOWN, LLKHF_ALTDOWN}}},
        {"release of a key pressed before is reported", {{kA, false, WM_KEYUP, LLKHF_UP}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh translator per case keeps held keys from carrying over between cases.
        KeyEventTranslator translator;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            std::optional<KeyboardHookEvent> event =
                translator.Translate(step.evdev, step.down, true, 1000 + i);
            ASSERT_TRUE(event.has_value());
            EXPECT_EQ(event->message, step.message);
            EXPECT_EQ(event->event.flags, step.flags);
            EXPECT_EQ(event->event.time, 1000 + i);
        }
    }
}

// A key without a Windows code gives no event but still counts as held. After its release, A keeps
// AnyKeyHeld true, and only A's release clears it.
TEST(KeyEventTranslator, TracksHeldKeysIncludingUnmappedOnes) {
    KeyEventTranslator translator;
    EXPECT_FALSE(translator.AnyKeyHeld());
    EXPECT_FALSE(translator.Translate(kUnknown, true, true, 0).has_value());
    EXPECT_TRUE(translator.AnyKeyHeld());
    ASSERT_TRUE(translator.Translate(kA, true, true, 0).has_value());
    EXPECT_FALSE(translator.Translate(kUnknown, false, true, 0).has_value());
    EXPECT_TRUE(translator.AnyKeyHeld());
    ASSERT_TRUE(translator.Translate(kA, false, true, 0).has_value());
    EXPECT_FALSE(translator.AnyKeyHeld());
}

// Buttons 1 to 3 map to left, middle and right presses and releases. Presses of 4 and 5 become
// WM_MOUSEWHEEL with opposite signs in the high word of mouseData. Their releases, and buttons 6
// and 8, give nothing. Point and time must pass through unchanged.
TEST(TranslateButton, MapsButtonsAndWheel) {
    const struct {
        unsigned button;
        bool press;
        std::optional<WPARAM> message;
        DWORD mouseData;
    } cases[] = {
        {1, true, WM_LBUTTONDOWN, 0},
        {1, false, WM_LBUTTONUP, 0},
        {2, true, WM_MBUTTONDOWN, 0},
        {2, false, WM_MBUTTONUP, 0},
        {3, true, WM_RBUTTONDOWN, 0},
        {3, false, WM_RBUTTONUP, 0},
        {4, true, WM_MOUSEWHEEL, 0x00780000u},
        {5, true, WM_MOUSEWHEEL, 0xFF880000u},
        {4, false, std::nullopt, 0},
        {5, false, std::nullopt, 0},
        {6, true, std::nullopt, 0},
        {8, true, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << (c.press ? " down" : " up"));
        std::optional<MouseHookEvent> event = TranslateButton(c.button, c.press, POINT{-5, 7}, 42);
        // An event must exist exactly when the case names a message, and absent events are skipped
        // before any field is read.
        ASSERT_EQ(event.has_value(), c.message.has_value());
        if (!event) {
            continue;
        }
        EXPECT_EQ(event->message, *c.message);
        EXPECT_EQ(event->event.mouseData, c.mouseData);
        EXPECT_EQ(event->event.pt.x, -5);
        EXPECT_EQ(event->event.pt.y, 7);
        EXPECT_EQ(event->event.time, 42u);
    }
}

}  // namespace
}  // namespace platform::x11
