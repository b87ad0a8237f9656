// Language files: which file a language identifier selects and what its texts become. The
// test program runs from a folder of its own, whose "Language" folder each test lays out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TrayTest.h"

namespace fs = std::filesystem;

namespace {

// Where the plug-in looks: beside the executable, as GetModuleFileNameW names it.
fs::path ProgramFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // parent_path drops the file name, which gives the folder the plug-in searches, without a
    // trailing separator.
    return fs::path(std::wstring(buffer.data(), length)).parent_path();
}

// Computed once, when the program starts.
const fs::path kProgramFolder = ProgramFolder();

class LanguageFilesTest : public TrayTest {
protected:
    // ctest runs this program's tests one at a time (a resource lock on the folder).
    void SetUp() override {
        // Clears files left by an earlier test before the base setup runs.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        TrayTest::SetUp();
    }

    void WriteFile(const fs::path& relative, const std::string& utf8) {
        fs::create_directories((folder_ / relative).parent_path());
        // Binary mode writes each "\r\n" as given, so the file size equals the text's length,
        // which the size test relies on.
        std::ofstream(folder_ / relative, std::ios::binary) << utf8;
    }
    // A file declaring language with the exit item's text.
    void WriteLanguage(const fs::path& relative, const std::string& language,
                       const std::string& exitText) {
        // Every key the menu asks for is present, so only the exit text tells the files apart.
        WriteFile(relative, "[Setting]\r\nLanguage=" + language + "\r\n[String]\r\nIDS_EXIT=" +
                                exitText + "\r\nIDS_CHANGELANG=Lang\r\nIDS_ZH=ZH\r\nIDS_EN=EN\r\n");
    }
    std::wstring ExitText() {
        const auto menu = ReadMenu();
        // The exit item is always the last one in the menu.
        return menu.items.empty() ? L"<no menu>" : menu.items.back().text;
    }

    const fs::path folder_ = kProgramFolder / "Language";
};

struct DeclarationCase {
    const char* name;
    const char* declared;
    bool matches2052;
};

class LanguageDeclarationTest : public LanguageFilesTest,
                                public ::testing::WithParamInterface<DeclarationCase> {};

// base.ini declares 409 (1033) and is selected first, so the switch to 2052 changes the exit text
// only when the probe's declaration reads as 0x804. For example, "x804" has no leading digit and
// gives 0, "-804" gives -2052, and "10804" gives 0x10804, because the 16-bit cut applies to the
// identifier only.
TEST_P(LanguageDeclarationTest, IsReadAsHexadecimalLikeWcstol) {
    WriteLanguage("base.ini", "409", "Base");
    WriteLanguage("probe.ini", GetParam().declared, "Probe");
    SwitchLanguage(1033);
    ASSERT_EQ(ExitText(), L"Base");
    SwitchLanguage(2052);
    EXPECT_EQ(ExitText(), GetParam().matches2052 ? L"Probe" : L"Base");
    // The check mark follows the identifier whether or not a file matched.
    const auto menu = ReadMenu();
    ASSERT_EQ(menu.items.size(), 2u);
    // The star stays on item 16 because the identifier is now 2052, even when base.ini still
    // supplies the texts.
    EXPECT_EQ(Describe(menu.items.front().submenu), "16:ZH* | 17:EN");
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, LanguageDeclarationTest,
    ::testing::Values(
        DeclarationCase{"LeadingZero", "0804", true}, DeclarationCase{"Plain", "804", true},
        DeclarationCase{"Prefixed", "0x804", true}, DeclarationCase{"UpperPrefix", "0X804", true},
        DeclarationCase{"TrailingWords", "804 Chinese", true},
        DeclarationCase{"Signed", "+804", true}, DeclarationCase{"Quoted", "\"804\"", true},
        DeclarationCase{"Decimal", "2052", false}, DeclarationCase{"NoDigits", "x804", false},
        DeclarationCase{"Negative", "-804", false}, DeclarationCase{"Empty", "", false},
        DeclarationCase{"Beyond16Bits", "10804", false}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) { return info.param.name; });

TEST_F(LanguageFilesTest, FirstOfTwoFilesForTheSameLanguageWins) {
    WriteLanguage("one.ini", "409", "One");
    WriteLanguage("two.ini", "409", "Two");
    std::wstring first;
    // The test takes the order of the directory iterator rather than assuming one, since the
    // plug-in keeps the first file in that same order.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        first = entry.path().stem() == "one" ? L"One" : L"Two";
        break;
    }
    SwitchLanguage(1033);
    EXPECT_EQ(ExitText(), first);
}

TEST_F(LanguageFilesTest, MissingKeyGivesNotFoundAndBackslashNBreaksTheLine) {
    WriteFile("en.ini",
              "[Setting]\r\nLanguage=409\r\n[String]\r\nIDS_EXIT=first\\nsecond\\n\r\n"
              "IDS_ZH=ZH\r\nIDS_EN=EN\r\n");
    SwitchLanguage(1033);
    const auto menu = ReadMenu();
    ASSERT_EQ(menu.items.size(), 2u);
    // The first item is the submenu's title, read from the missing key.
    EXPECT_EQ(menu.items[0].text, L"Not found");  // no IDS_CHANGELANG
    EXPECT_EQ(menu.items[1].text, L"first\nsecond\n");
}

TEST_F(LanguageFilesTest, LanguageWithoutFileKeepsTheFormerTexts) {
    WriteLanguage("en.ini", "409", "Exit");
    SwitchLanguage(1033);
    ASSERT_EQ(ExitText(), L"Exit");
    SwitchLanguage(2052);
    const auto menu = ReadMenu();
    // Without a 2052 file the texts still come from en.ini, while the check mark moves to item 16.
    EXPECT_EQ(Describe(menu.items), "Lang{16:ZH* | 17:EN} | 2:Exit");
}

TEST_F(LanguageFilesTest, FoldersAreSkippedAndSubfoldersNotSearched) {
    WriteLanguage("base.ini", "409", "Base");
    // A folder whose name ends in .ini is skipped, and nothing inside any folder is searched, so
    // 2052 finds no file.
    WriteLanguage("x.ini/inner.ini", "804", "Inner");  // a folder named like a file
    WriteLanguage("sub/deep.ini", "804", "Deep");
    SwitchLanguage(1033);
    SwitchLanguage(2052);
    EXPECT_EQ(ExitText(), L"Base");
}

TEST_F(LanguageFilesTest, OnlyIniFilesCountWhateverTheirLetterCase) {
    WriteLanguage("base.ini", "409", "Base");
    WriteLanguage("notes.txt", "804", "Text");
    WriteLanguage("zh.ini.bak", "804", "Backup");
    SwitchLanguage(1033);
    SwitchLanguage(2052);
    EXPECT_EQ(ExitText(), L"Base");
    // An upper-case extension counts like a lower-case one.
    WriteLanguage("ZH.INI", "804", "Upper");
    SwitchLanguage(2052);
    EXPECT_EQ(ExitText(), L"Upper");
}

TEST_F(LanguageFilesTest, EditsShowTheNextTimeTheMenuOpens) {
    WriteLanguage("en.ini", "409", "Exit");
    SwitchLanguage(1033);
    ASSERT_EQ(ExitText(), L"Exit");
    WriteLanguage("en.ini", "409", "Quit");
    // There is no switch in between, because every lookup reads the file again.
    EXPECT_EQ(ExitText(), L"Quit");
}

TEST_F(LanguageFilesTest, AFileOverOneMebibyteMatchesNothing) {
    struct Case {
        size_t size;
        const wchar_t* exitText;
    };
    const std::string head =
        "[Setting]\r\nLanguage=409\r\n[String]\r\nIDS_EXIT=Large\r\nIDS_ZH=ZH\r\nIDS_EN=EN\r\n;";
    for (const Case& c : {Case{1024 * 1024, L"Large"}, Case{1024 * 1024 + 1, L"Base"},
                          Case{64 * 1024 * 1024, L"Base"}}) {
        SCOPED_TRACE(c.size);
        fs::remove_all(folder_);
        // The base file is selected first, so a large file that does not match leaves "Base".
        WriteLanguage("base.ini", "804", "Base");
        SwitchLanguage(2052);
        // The padding leaves room for the final "\r\n", so the file is exactly c.size bytes; for 1
        // MiB that is 1048576 bytes.
        WriteFile("large.ini", head + std::string(c.size - head.size() - 2, 'x') + "\r\n");
        ASSERT_EQ(fs::file_size(folder_ / "large.ini"), c.size);
        SwitchLanguage(1033);
        EXPECT_EQ(ExitText(), c.exitText);
    }
}

TEST_F(LanguageFilesTest, AFileThatGrowsOverOneMebibyteGivesNotFound) {
    WriteLanguage("en.ini", "409", "Exit");
    SwitchLanguage(1033);
    ASSERT_EQ(ExitText(), L"Exit");
    // Appending pushes the selected file past 1 MiB, and the size check made at every lookup
    // catches it.
    std::ofstream(folder_ / "en.ini", std::ios::binary | std::ios::app)
        << ";" << std::string(1024 * 1024, 'x') << "\r\n";
    EXPECT_EQ(ExitText(), L"Not found");
}

TEST_F(LanguageFilesTest, MissingLanguageFolderMatchesNothing) {
    WriteLanguage("en.ini", "409", "Exit");
    SwitchLanguage(1033);
    fs::remove_all(folder_);
    SwitchLanguage(2052);
    // The former file is still the one in use, though it went with the folder.
    EXPECT_EQ(Describe(ReadMenu().items), "Not found{16:Not found* | 17:Not found} | 2:Not found");
}

}  // namespace
