// GetPrivateProfileStringW reads INI files as Windows does.
#include <gtest/gtest.h>
#include <windows.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Builds the UTF-16 little-endian bytes of text, low byte then high byte of each code unit, after
// the two-byte mark when withMark is set. For example, u"A" without the mark gives 0x41 then 0x00.
// A character above the 16-bit range is already two surrogate units here, and both are written.
std::string Utf16Le(const std::u16string& text, bool withMark) {
    std::string bytes = withMark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// One lookup: the file to write, the arguments for GetPrivateProfileStringW, and the string it
// must return. name also names the instance and its temporary folder, so it must be unique and
// usable as a test name.
struct ProfileCase {
    const char* name;
    std::string file;  // bytes; empty: no file at all
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* defaultValue;
    // Passed as the buffer size in characters. The test allocates four more characters to see
    // whether anything is written beyond it.
    DWORD size;
    std::wstring expected;
};

class ProfileStringTest : public ::testing::TestWithParam<ProfileCase> {
protected:
    void SetUp() override {
        // The process id and the case name keep apart the folders of concurrent runs and of
        // different cases.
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
    // For an empty file no file is created, so the lookup gets a path that does not exist.
    if (!c.file.empty()) {
        // Binary mode writes CR, LF and NUL bytes exactly as the case spells them.
        std::ofstream(file, std::ios::binary) << c.file;
    }
    // The padding sits after the stated size. With size 3 the buffer holds seven '#', and the call
    // may write only into the first three.
    std::wstring buffer(c.size + 4, L'#');
    const DWORD length = GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buffer.data(),
                                                  c.size, file.wstring().c_str());
    // The count excludes the terminating NUL. For CutToBuffer, size 3 leaves room for "80" and its
    // NUL, so 2 is expected.
    EXPECT_EQ(length, c.expected.size());
    // c_str() stops at the first NUL, so this checks the written string and ignores the untouched
    // padding after it.
    EXPECT_EQ(std::wstring(buffer.c_str()), c.expected);
    EXPECT_EQ(buffer[c.size], L'#');  // nothing written past the buffer
}

// Every [Setting] line ends in CRLF and every [ Other ] line in LF, so one file covers both line
// ends. The comment line comes before any section.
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

// DefaultLosesTrailingBlanks turns "  dflt  " into "  dflt", keeping the leading blanks.
// DefaultCutToBuffer with size 4 keeps "def" and returns 3. BufferOfOne leaves only the NUL and
// returns 0. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Lookups, ProfileStringTest,
    ::testing::Values(
        ProfileCase{"Plain", kBasic, L"Setting", L"Language", L"", 100, L"804"},
        // The result is a C string: a NUL in the file ends the value, and the count agrees.
        ProfileCase{"ValueEndsAtANul", std::string("[S]\r\nK=ab\0cd\r\n", 14), L"S", L"K", L"",
                    100, L"ab"},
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

// The path is the native folder plus a tail written with backslashes, such as
// <temp>/profile_path_<pid>\Language\en.ini. The file in the Language subfolder must still be
// found.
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
    // A directory is not read as a file, so the default "d" comes back with count 1.
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", buffer, 16, folder.c_str()), 1u);
    EXPECT_EQ(std::wstring(buffer), L"d");
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", buffer, 16, L""), 1u);
    // With size 0 nothing can be written, not even a NUL, so the count is 0 even though a default
    // exists.
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", buffer, 0, L""), 0u);
}

// A fresh folder of the test's own.
class ProfileFileTest : public ::testing::Test {
protected:
    // The folder is named after the running test because this fixture has no parameter to take a
    // name from.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("profile_file_test_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Looks up key in section "String" with "default" as the fallback. Keeps exactly the returned
    // count of characters from the 1000-character buffer.
    static std::wstring Lookup(const fs::path& file, const wchar_t* key) {
        std::wstring buffer(1000, L'\0');
        const DWORD length = GetPrivateProfileStringW(L"String", key, L"default", buffer.data(),
                                                      1000, file.wstring().c_str());
        return buffer.substr(0, length);
    }

    fs::path folder_;
};

// Counts the opens of one file while it lives.
class OpenCounter {
public:
    // IN_NONBLOCK lets Opens read until the queue is empty instead of waiting. A failed init or
    // watch leaves watching_ false, which the test checks before trusting any count.
    explicit OpenCounter(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ = fd_ >= 0 && inotify_add_watch(fd_, file.c_str(), IN_OPEN) >= 0;
    }
    ~OpenCounter() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool Watching() const { return watching_; }
    // Opens since the last call.
    int Opens() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            // Once no event is queued, the nonblocking read fails and the count is returned. One
            // read may hold several events.
            const ssize_t length = read(fd_, buffer, sizeof buffer);
            if (length <= 0) {
                return opens;
            }
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                // Each event is the fixed header plus len bytes of name, so the next event starts
                // that far on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    bool watching_ = false;
};

TEST_F(ProfileFileTest, ManyKeysOfOneFileCostOneReadUntilTheFileChanges) {
    const fs::path file = folder_ / "lang.ini";
    std::ofstream(file, std::ios::binary) << "[String]\nA=1\nB=2\nC=3\nD=4\n";
    // A file changed within the clock's granularity of its last read is read again; this
    // one is older than that.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Watching starts after the file is written, so the test's own write is not counted.
    OpenCounter counter(file);
    ASSERT_TRUE(counter.Watching());
    // inotify merges an event with an unread identical one: drain after each look-up.
    std::wstring values;
    int opens = 0;
    // Five lookups, the last for a key the file lacks, must open the file once in total. Later
    // lookups reuse what the first one read, and E falls back to the default without another read.
    for (const wchar_t* key : {L"A", L"B", L"C", L"D", L"E"}) {
        values += Lookup(file, key);
        // Summing small drains gives the true total. If every lookup opened the file this would
        // reach 5, where a single drain at the end could report 1.
        opens += counter.Opens();
    }
    EXPECT_EQ(values, L"1234default");
    EXPECT_EQ(opens, 1);

    // Edited in place, with the same size: the next look-up sees the edit.
    std::ofstream(file, std::ios::binary) << "[String]\nA=5\nB=6\nC=7\nD=8\n";
    // Both lookups must see the new values 5 and 8, so the change is noticed even though the file
    // size did not move.
    EXPECT_EQ(Lookup(file, L"A") + Lookup(file, L"D"), L"58");
    // Replaced by another file under the same name.
    const fs::path other = folder_ / "other.ini";
    std::ofstream(other, std::ios::binary) << "[String]\nA=9\n";
    // The rename leaves a different, shorter file under the same name. A must come from it and not
    // from the earlier read.
    fs::rename(other, file);
    EXPECT_EQ(Lookup(file, L"A"), L"9");
}

TEST_F(ProfileFileTest, AFileOverOneMebibyteMatchesNothing) {
    struct Case {
        size_t size;
        std::wstring expected;
    };
    const std::string head = "[String]\nKEY=value\n;";
    // The limit lies exactly at 1 MiB: 1048576 bytes are still read, while one byte more and 8 MiB
    // both give the default.
    for (const Case& c : {Case{1024 * 1024, L"value"}, Case{1024 * 1024 + 1, L"default"},
                          Case{8 * 1024 * 1024, L"default"}}) {
        SCOPED_TRACE(c.size);
        const fs::path file = folder_ / ("f" + std::to_string(c.size) + ".ini");
        // The head is 20 bytes and ends with ';', so the padding forms a comment line. For 1048576
        // that is 1048555 'x' plus the final newline.
        std::ofstream(file, std::ios::binary)
            << head << std::string(c.size - head.size() - 1, 'x') << "\n";
        ASSERT_EQ(fs::file_size(file), c.size);
        EXPECT_EQ(Lookup(file, L"KEY"), c.expected);
    }
}

}  // namespace
