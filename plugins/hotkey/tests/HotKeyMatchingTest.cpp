// Key events and report passes played against entries one step at a time, so every report
// (and every report that must not happen) is pinned down without waiting for a worker.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HotKeyMatching.h"

namespace {

using hotkey::AnyKeyFlag;
using hotkey::NoModifiersFlag;
using hotkey::PressedFlag;
using Codes = std::vector<uint32_t>;

Codes reports;
void Record(int32_t code) {
    reports.push_back(static_cast<uint32_t>(code));
}

// Plays a script: "D70" and "U70" are a key going down and up (hexadecimal virtual-key
// code), "P" a report pass. Returns the reports, in order.
struct Player {
    HotKeyEntries entries;
    uint32_t modifierState = 0;
    std::vector<bool> swallowed;

    explicit Player(const Codes& codes) {
        for (uint32_t code : codes) {
            entries.push_back(HotKeyEntry{code, &Record, 0, 0});
        }
    }

    Codes Play(const std::string& script) {
        reports.clear();
        std::istringstream steps(script);
        std::string step;
        while (steps >> step) {
            if (step == "P") {
                hotkey::ReportPending(entries);
                continue;
            }
            const bool down = step[0] == 'D';
            const uint32_t vk = static_cast<uint32_t>(std::stoul(step.substr(1), nullptr, 16));
            const uint32_t key = hotkey::TrackKeyEvent(modifierState, vk, down);
            swallowed.push_back(hotkey::MatchKey(entries, key, down, modifierState));
        }
        return reports;
    }
};

struct ScriptCase {
    const char* name;
    Codes entries;
    const char* script;
    Codes expected;
};

constexpr uint32_t kAny = AnyKeyFlag;
constexpr uint32_t kAnyBare = AnyKeyFlag | NoModifiersFlag;
constexpr uint32_t kDown = PressedFlag;

const ScriptCase kScripts[] = {
    {"HeldPastPassThenRepeatedReleasedAndPressedAgain",
     {0x70},
     "D70 P D70 D70 P U70 P D70 P U70 P",
     {kDown | 0x70, kDown | 0x70}},
    {"TappedBetweenPasses", {0x70}, "D70 U70 P P", {0x70}},
    {"TappedTwiceBetweenPasses", {0x70}, "D70 U70 D70 U70 P", {0x70}},
    {"OtherKeysDoNotMatch", {0x70}, "D71 U71 DA2 UA2 P", {}},
    {"ModifiersHeldDoNotMatter", {0x41}, "DA2 DA0 D41 P U41 UA0 UA2 P", {kDown | 0x41}},
    {"LeftShiftEntry", {0x0200}, "DA1 UA1 P DA0 P UA0 DA2 DA0 P", {kDown | 0x0200, kDown | 0x0200}},
    {"ModifierVirtualKeyCodeNeverMatches", {0xA0}, "DA0 P UA0 P", {}},
    {"FlagsAboveTheKeyDoNotKeepAnEntryDown",
     {NoModifiersFlag | 0x70},
     "D70 P U70 D70 P",
     {NoModifiersFlag | kDown | 0x70, NoModifiersFlag | kDown | 0x70}},
    {"TwoEntriesForOneKey", {0x70, 0x70}, "D70 P", {kDown | 0x70, kDown | 0x70}},
    {"AnyKeyCapturesCombinationsNotReleases",
     {kAny},
     "DA2 P D41 P U41 UA2 P D42 P",
     {kAny | kDown | 0x0100, kAny | kDown | 0x0141, kAny | kDown | 0x42}},
    {"AnyKeyIgnoresAutoRepeat",
     {kAny},
     "DA2 P DA2 DA2 P D41 D41 P",
     {kAny | kDown | 0x0100, kAny | kDown | 0x0141}},
    {"AnyKeyCapturesTheSameKeyAgainAfterRelease",
     {kAny},
     "D41 P U41 D41 P",
     {kAny | kDown | 0x41, kAny | kDown | 0x41}},
    {"AnyKeyTappedBetweenPasses", {kAny}, "D41 U41 P", {kAny | 0x41}},
    {"AnyKeyWithoutModifiersReportsReleases",
     {kAnyBare},
     "DA2 P D41 P U41 P UA2 P D42 P",
     {kAnyBare | kDown | 0x0100, kAnyBare | kDown | 0x41, kAnyBare | 0x41,
      kAnyBare | kDown | 0x42}},
    {"AnyKeyBesideOrdinaryEntry", {0x41, kAny}, "D41 P U41 P", {kDown | 0x41, kAny | kDown | 0x41}},
};

class ScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, ReportsAsExpected) {
    const ScriptCase& c = GetParam();
    Player player(c.entries);
    EXPECT_EQ(player.Play(c.script), c.expected);

    bool anyKey = false;
    for (uint32_t code : c.entries) {
        anyKey = anyKey || (code & AnyKeyFlag) != 0;
    }
    for (size_t event = 0; event < player.swallowed.size(); ++event) {
        EXPECT_EQ(player.swallowed[event], anyKey) << "event " << event;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TrackKeyEventTest, ModifierKeysBecomeBitsAndOthersTheirCode) {
    const struct {
        uint32_t vk;
        uint32_t bit;  // 0: not a modifier
    } keys[] = {
        {0xA2, 0x0100}, {0xA0, 0x0200}, {0xA4, 0x0400}, {0x5B, 0x0800}, {0xA3, 0x1000},
        {0xA1, 0x2000}, {0xA5, 0x4000}, {0x5C, 0x8000}, {0x10, 0},      {0x11, 0},
        {0x12, 0},      {0x41, 0},      {0x1A2, 0},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(::testing::Message() << std::hex << "vk 0x" << key.vk);
        uint32_t state = 0x0001'0000;  // a bit no key owns: must survive untouched
        const uint32_t value = hotkey::TrackKeyEvent(state, key.vk, true);
        if (key.bit != 0) {
            EXPECT_EQ(value, key.bit);
            EXPECT_EQ(state, 0x0001'0000 | key.bit);
            EXPECT_EQ(hotkey::TrackKeyEvent(state, key.vk, false), key.bit);
            EXPECT_EQ(state, 0x0001'0000u);
        } else {
            EXPECT_EQ(value, key.vk & 0xFF);
            EXPECT_EQ(state, 0x0001'0000u);
        }
    }
}

void OtherCallback(int32_t) {}

TEST(RemoveEntriesTest, MatchesCallbackAndCodeOrTopByte) {
    const HotKeyCallback mine = &Record;
    const HotKeyCallback other = &OtherCallback;
    const HotKeyEntries all = {
        {kAny, mine, 0, 0},
        {kAnyBare, mine, 0, 0},
        {kAny | 0x0141, mine, 0, 0},
        {kAny, other, 0, 0},
        {0x70, mine, 0, 0},
        {0x70, other, 0, 0},
        {NoModifiersFlag | 0x70, mine, 0, 0},
    };
    const struct {
        uint32_t code;
        HotKeyCallback callback;
        std::vector<size_t> kept;  // indexes into all
    } cases[] = {
        {kAny, mine, {1, 3, 4, 5, 6}},         // top byte 0x80, captured or not
        {kAnyBare, mine, {0, 2, 3, 4, 5, 6}},  // top byte 0xC0 only
        {0x70, mine, {0, 1, 2, 3, 5, 6}},      // all 32 bits
        {0x70, other, {0, 1, 2, 3, 4, 6}},
        {0x71, mine, {0, 1, 2, 3, 4, 5, 6}},
        {kAny | 0x0141,
         mine,
         {0, 1, 2, 3, 4, 5, 6}},  // a top-byte code with more bits matches none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << c.code);
        HotKeyEntries entries = all;
        hotkey::RemoveEntries(entries, c.code, c.callback);
        ASSERT_EQ(entries.size(), c.kept.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].code, all[c.kept[i]].code);
            EXPECT_EQ(entries[i].callback, all[c.kept[i]].callback);
        }
    }
}

TEST(ReportPendingTest, EntryWithoutCallbackIsClearedToo) {
    HotKeyEntries entries = {{0x70, nullptr, 1, 1}, {0x71, &Record, 0, 1}};
    reports.clear();
    hotkey::ReportPending(entries);
    EXPECT_EQ(entries[0].pending, 0u);
    EXPECT_EQ(entries[1].pending, 0u);
    EXPECT_EQ(reports, (Codes{0x71}));
}

}  // namespace
