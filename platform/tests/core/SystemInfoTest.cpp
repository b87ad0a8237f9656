/*
 * Checks system-information calls of the Windows API as this layer answers them: random GUIDs, the
 * executable's path and module handle, the reported version, and the per-user application data
 * folder. The data-folder test sets XDG_DATA_HOME and HOME through ScopedEnvironment, which puts
 * each back when it goes out of scope, so the cases leave no trace for one another.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

TEST(SystemInfoTest, GuidsAreRandomVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        // Data3 carries the version in its top four bits, and Data4[0] carries the variant in its
        // top two bits, which must be binary 10 (0x80 after the 0xC0 mask).
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        // Keying the set on the raw 16 bytes means that 64 entries at the end show no two GUIDs
        // were equal.
        seen.insert(std::string(reinterpret_cast<const char*>(&guid), sizeof guid));
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(SystemInfoTest, ExecutablePathAndModuleHandle) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::wstring(path).substr(std::wstring(path).rfind(L'/') + 1),
              L"platform_core_tests");
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"no-such-module.so"), nullptr);

    wchar_t tiny[5];
    // A buffer of 5 holds 4 characters and the terminator, and the call then returns the buffer
    // size, 5, rather than the full length.
    EXPECT_EQ(GetModuleFileNameW(nullptr, tiny, 5), 5u);  // cut, and terminated
    EXPECT_EQ(std::wstring(tiny), std::wstring(path).substr(0, 4));
}

TEST(SystemInfoTest, VersionReportsWindows10) {
    // The major version is the low byte of the low word.
    EXPECT_EQ(LOBYTE(LOWORD(GetVersion())), 10);
}

// Restores an environment variable when the test ends.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // hadOld_ separates an unset variable from one set to an empty string, so the destructor
        // either unsets or restores it to match.
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

struct AppDataCase {
    const char* dataHome;
    const char* home;
    const wchar_t* expected;
};

class AppDataFolderTest : public ::testing::TestWithParam<AppDataCase> {};

TEST_P(AppDataFolderTest, FollowsTheDataHomeConvention) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", GetParam().dataHome);
    ScopedEnvironment home("HOME", GetParam().home);
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE));
    EXPECT_EQ(std::wstring(path), GetParam().expected);
    wchar_t same[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, same), S_OK);
    EXPECT_EQ(std::wstring(same), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, AppDataFolderTest,
    ::testing::Values(AppDataCase{"/tmp/data", "/home/u", L"/tmp/data"},
                      AppDataCase{"/tmp/data/", "/home/u", L"/tmp/data"},
                      AppDataCase{nullptr, "/home/u", L"/home/u/.local/share"},
                      // A relative data home is ignored, as the convention asks.
                      AppDataCase{"relative/dir", "/home/u", L"/home/u/.local/share"},
                      AppDataCase{"/tmp/\xE6\xBE\x9C", "/home/u", L"/tmp/\x6F9C"}));

TEST(AppDataFolderTest, OtherFoldersAreNotOffered) {
    wchar_t path[MAX_PATH];
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x0005 /* My Documents */, FALSE));
}

}  // namespace
