// The language: chosen in the menu or set by the host, with the shipped language files.
#include <gtest/gtest.h>

#include <string>

#include "TrayTest.h"

namespace {

const std::string kChineseMenu = u8"切换语言{16:简体中文* | 17:English} | 2:退出";
const std::string kEnglishMenu = "Language{16:Chinese (Simplified) | 17:English*} | 2:Exit";

class TrayLanguageChoiceTest : public TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        SwitchLanguage(2052);
    }
};

TEST_F(TrayLanguageChoiceTest, ChoosingEnglishReportsItBeforeTheTextsSwitch) {
    // A host that answers the choice by setting Chinese again: since the tray switches to
    // English only after the callback returned, English is what remains.
    EventLog::SetReaction([](const TrayEvent& event) {
        if (event.code == 0x01010105) {
            SharedTray::Tray()->OnHostEvent(0x01010101, "{\"currentLanguage\": 2052}");
        }
    });
    ASSERT_EQ(Describe(OpenMenu().items), kChineseMenu);
    ASSERT_TRUE(platform::testing::ChoosePopupMenuItem(17));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    EXPECT_EQ(EventLog::Events(),
              (std::vector<TrayEvent>{{0x01010105, "{\n   \"currentLanguage\" : 1033\n}\n"}}));
    EXPECT_EQ(Describe(ReadMenu().items), kEnglishMenu);
}

TEST_F(TrayLanguageChoiceTest, ChoosingChineseSwitchesBack) {
    SwitchLanguage(1033);
    ASSERT_EQ(Describe(OpenMenu().items), kEnglishMenu);
    ASSERT_TRUE(platform::testing::ChoosePopupMenuItem(16));
    ASSERT_TRUE(EventLog::WaitForEvents(1));
    EXPECT_EQ(EventLog::Events(),
              (std::vector<TrayEvent>{{0x01010105, "{\n   \"currentLanguage\" : 2052\n}\n"}}));
    EXPECT_EQ(Describe(ReadMenu().items), kChineseMenu);
}

struct HostEventCase {
    const char* name;
    int code;
    const char* json;
    std::string menu;  // after the event, starting from Chinese
};

class TrayHostEventTest : public TrayLanguageChoiceTest,
                          public ::testing::WithParamInterface<HostEventCase> {};

TEST_P(TrayHostEventTest, SetsTheLanguageOnlyFromAReadableLanguageEvent) {
    EXPECT_EQ(Calls().OnHostEvent(GetParam().code, GetParam().json), 1);
    EXPECT_EQ(Describe(ReadMenu().items), GetParam().menu);
    Sync();
    EXPECT_TRUE(EventLog::Events().empty());
}

// Without "currentLanguage" the identifier is 0: no check mark, and as no file declares 0
// the texts stay Chinese.
const std::string kNoLanguageMenu = u8"切换语言{16:简体中文 | 17:English} | 2:退出";

// Deeper than the reader goes: such a text does not parse, it does not end the host.
const std::string kDeepEvent =
    R"({"currentLanguage": 1033, "x": )" + std::string(5000, '[') + std::string(5000, ']') + "}";

INSTANTIATE_TEST_SUITE_P(
    Events, TrayHostEventTest,
    ::testing::Values(
        HostEventCase{"English", 0x01010101, R"({"currentLanguage": 1033})", kEnglishMenu},
        HostEventCase{"WithComment", 0x01010101, "/* host */ {\"currentLanguage\": 1033}",
                      kEnglishMenu},
        HostEventCase{"CutTo16Bits", 0x01010101, R"({"currentLanguage": 66569})", kEnglishMenu},
        HostEventCase{"MissingMember", 0x01010101, R"({"other": 1033})", kNoLanguageMenu},
        HostEventCase{"OtherCode", 0x01010102, R"({"currentLanguage": 1033})", kChineseMenu},
        HostEventCase{"ZeroCode", 0, R"({"currentLanguage": 1033})", kChineseMenu},
        HostEventCase{"NotJson", 0x01010101, "{currentLanguage: 1033", kChineseMenu},
        HostEventCase{"Text", 0x01010101, R"({"currentLanguage": "1033"})", kChineseMenu},
        HostEventCase{"Negative", 0x01010101, R"({"currentLanguage": -1})", kChineseMenu},
        HostEventCase{"Beyond32Bits", 0x01010101, R"({"currentLanguage": 4294968329})",
                      kChineseMenu},
        HostEventCase{"Fraction", 0x01010101, R"({"currentLanguage": 1033.5})", kChineseMenu},
        HostEventCase{"NotAnObject", 0x01010101, "[1033]", kChineseMenu},
        HostEventCase{"NestedTooDeep", 0x01010101, kDeepEvent.c_str(), kChineseMenu},
        HostEventCase{"TrailingComma", 0x01010101, R"({"currentLanguage": 1033,})", kChineseMenu},
        HostEventCase{"ByteOrderMark", 0x01010101, "\xEF\xBB\xBF{\"currentLanguage\": 1033}",
                      kChineseMenu}),
    [](const ::testing::TestParamInfo<HostEventCase>& info) { return info.param.name; });

}  // namespace
