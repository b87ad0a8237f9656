// GetPrivateProfileStringW reads INI files as Windows does.
#include <gtest/gtest.h>
#include <windows.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Utf16Le(const std::u16string& text, bool withMark) {
    std::string bytes = withMark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

struct ProfileCase {
    const char* name;
    std::string file;  // bytes; empty: no file at all
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* defaultValue;
    DWORD size;
    std::wstring expected;
};

class ProfileStringTest : public ::testing::TestWithParam<ProfileCase> {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("profile_test_" + std::to_string(getpid()) + "_" + GetParam().name);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_P(ProfileStringTest, ReturnsTheValueOrTheDefault) {
    const ProfileCase& c = GetParam();
    const fs::path file = folder_ / "test.ini";
    if (!c.file.empty()) {
        std::ofstream(file, std::ios::binary) << c.file;
    }
    std::wstring buffer(c.size + 4, L'#');
    const DWORD length = GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buffer.data(),
                                                  c.size, file.wstring().c_str());
    EXPECT_EQ(length, c.expected.size());
    EXPECT_EQ(std::wstring(buffer.c_str()), c.expected);
    EXPECT_EQ(buffer[c.size], L'#');  // nothing written past the buffer
}

const std::string kBasic =
    "; comment=ignored\r\n"
    "[Setting]\r\n"
    "Language=804\r\n"
    "  Spaced Key  =  value with  inner blanks \t\r\n"
    "Quoted=\"  kept blanks  \"\r\n"
    "Single='single'\r\n"
    "Unbalanced=\"open\r\n"
    "Mixed=\"a'\r\n"
    "Inner=\"a\"b\"\r\n"
    "Equals=a=b\r\n"
    "Empty=\r\n"
    "Duplicate=first\r\n"
    "Duplicate=second\r\n"
    "NoEqualsSign\r\n"
    "[ Other ]\n"
    "Language=409\n"
    "OnlyHere=other\n";

INSTANTIATE_TEST_SUITE_P(
    Lookups, ProfileStringTest,
    ::testing::Values(
        ProfileCase{"Plain", kBasic, L"Setting", L"Language", L"", 100, L"804"},
        ProfileCase{"CaseIgnored", kBasic, L"sETTING", L"LANGUAGE", L"", 100, L"804"},
        ProfileCase{"Trimmed", kBasic, L"Setting", L"spaced key", L"", 100,
                    L"value with  inner blanks"},
        ProfileCase{"QuotesRemoved", kBasic, L"Setting", L"Quoted", L"", 100, L"  kept blanks  "},
        ProfileCase{"SingleQuotes", kBasic, L"Setting", L"Single", L"", 100, L"single"},
        ProfileCase{"UnbalancedQuoteKept", kBasic, L"Setting", L"Unbalanced", L"", 100, L"\"open"},
        ProfileCase{"MismatchedQuotesKept", kBasic, L"Setting", L"Mixed", L"", 100, L"\"a'"},
        ProfileCase{"OnePairOnly", kBasic, L"Setting", L"Inner", L"", 100, L"a\"b"},
        ProfileCase{"EqualsInValue", kBasic, L"Setting", L"Equals", L"", 100, L"a=b"},
        ProfileCase{"EmptyValue", kBasic, L"Setting", L"Empty", L"dflt", 100, L""},
        ProfileCase{"FirstDuplicateWins", kBasic, L"Setting", L"Duplicate", L"", 100, L"first"},
        ProfileCase{"SectionNameTrimmed", kBasic, L"other", L"Language", L"", 100, L"409"},
        ProfileCase{"KeyOfAnotherSection", kBasic, L"Setting", L"OnlyHere", L"dflt", 100, L"dflt"},
        ProfileCase{"CommentIsNoKey", kBasic, L"Setting", L"; comment", L"dflt", 100, L"dflt"},
        ProfileCase{"LineWithoutEquals", kBasic, L"Setting", L"NoEqualsSign", L"dflt", 100,
                    L"dflt"},
        ProfileCase{"MissingSection", kBasic, L"String", L"Language", L"Not found", 100,
                    L"Not found"},
        ProfileCase{"MissingFile", "", L"Setting", L"Language", L"Not found", 100, L"Not found"},
        ProfileCase{"DefaultLosesTrailingBlanks", kBasic, L"Setting", L"None", L"  dflt  ", 100,
                    L"  dflt"},
        ProfileCase{"NullDefault", kBasic, L"Setting", L"None", nullptr, 100, L""},
        ProfileCase{"CutToBuffer", kBasic, L"Setting", L"Language", L"", 3, L"80"},
        ProfileCase{"DefaultCutToBuffer", kBasic, L"Setting", L"None", L"default", 4, L"def"},
        ProfileCase{"BufferOfOne", kBasic, L"Setting", L"Language", L"", 1, L""},
        ProfileCase{"Utf8WithMark", "\xEF\xBB\xBF[String]\r\nIDS_EXIT=\xE9\x80\x80\xE5\x87\xBA\r\n",
                    L"String", L"IDS_EXIT", L"", 100, L"\u9000\u51FA"},
        ProfileCase{"Utf8WithoutMark", "[String]\nIDS_EXIT=\xE9\x80\x80\xE5\x87\xBA\n", L"String",
                    L"IDS_EXIT", L"", 100, L"\u9000\u51FA"},
        ProfileCase{"Utf8FirstSectionAfterMark", "\xEF\xBB\xBF[Setting]\nLanguage=804\n",
                    L"Setting", L"Language", L"", 100, L"804"},
        ProfileCase{"Utf16LittleEndianWithMark",
                    Utf16Le(u"[String]\r\nIDS_EXIT = \u9000\u51FA \U0001F5B1\r\n", true), L"String",
                    L"IDS_EXIT", L"", 100, L"\u9000\u51FA \U0001F5B1"},
        ProfileCase{"MalformedUtf8Replaced", "[S]\nk=a\xFFz\n", L"S", L"k", L"", 100, L"a\uFFFDz"}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

TEST(ProfileStringPathTest, BackslashesAreSeparators) {
    const fs::path folder =
        fs::temp_directory_path() / ("profile_path_" + std::to_string(getpid()));
    fs::create_directories(folder / "Language");
    std::ofstream(folder / "Language" / "en.ini") << "[Setting]\nLanguage=409\n";
    std::wstring path = folder.wstring() + L"\\Language\\en.ini";
    wchar_t buffer[16];
    EXPECT_EQ(GetPrivateProfileStringW(L"Setting", L"Language", L"", buffer, 16, path.c_str()), 3u);
    EXPECT_EQ(std::wstring(buffer), L"409");
    fs::remove_all(folder);
}

TEST(ProfileStringPathTest, FolderOrEmptyNameGivesTheDefault) {
    wchar_t buffer[16];
    const std::wstring folder = fs::temp_directory_path().wstring();
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", buffer, 16, folder.c_str()), 1u);
    EXPECT_EQ(std::wstring(buffer), L"d");
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", buffer, 16, L""), 1u);
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", buffer, 0, L""), 0u);
}

}  // namespace
