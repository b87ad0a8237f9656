// The export's version handshake and what a store does with and without a roaming folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using RegisterTest = StoreFixture;

TEST_F(RegisterTest, AcceptsOnlyVersionsMatchingInBits8To31) {
    struct Case {
        uint32_t version;
        bool accepted;
    };
    const Case cases[] = {
        {0x01000001, true},  {0x01000000, true},  {0x010000FF, true},
        {0x01000101, false}, {0x02000001, false}, {0x00000001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        ZNFile* made = Register()(c.version);
        EXPECT_EQ(made != nullptr, c.accepted);
        if (made != nullptr) {
            EXPECT_NE(made, store);
            EXPECT_EQ(made->Release(), 0);
        }
    }
}

TEST_F(RegisterTest, CreatesTheBaseFolderInTheRoamingFolder) {
    store->Release();
    store = nullptr;
    fs::remove_all(DataHome());
    store = Register()(kVersion);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::is_directory(Base()));
}

TEST_F(RegisterTest, WithoutRoamingFolderOnlyPathQueriesWork) {
    store->Release();
    store = nullptr;
    // Longer than any path the shell can return: the roaming folder is unknown.
    const std::string unknown = "/" + std::string(300, 'r');
    ASSERT_EQ(setenv("XDG_DATA_HOME", unknown.c_str(), 1), 0);
    store = Register()(kVersion);
    ASSERT_NE(store, nullptr);

    const wchar_t* path = nullptr;
    ASSERT_EQ(store->GetUserFilePath(3, L"a\\b.txt", &path), 1);
    EXPECT_EQ(std::wstring(path), L"/UserData/3/a/b.txt");
    ASSERT_EQ(store->GetModelFilePath(-2, L"m.bin", &path), 1);
    EXPECT_EQ(std::wstring(path), L"/ModelData/-2/m.bin");

    // Below the base the limit is 255 characters: "/UserData/3/" is 12 of them.
    EXPECT_EQ(store->GetUserFilePath(3, std::wstring(243, L'n').c_str(), &path), 1);
    EXPECT_EQ(std::wstring(path).size(), 255u);
    EXPECT_EQ(store->GetUserFilePath(3, std::wstring(244, L'n').c_str(), &path), 0);
    // Characters beyond the basic plane count twice, as on Windows.
    const std::wstring astral = std::wstring(121, L'\U0001F600') + L"n";
    EXPECT_EQ(store->GetUserFilePath(3, astral.c_str(), &path), 1);
    EXPECT_EQ(store->GetUserFilePath(3, (astral + L"n").c_str(), &path), 0);

    const char* text = nullptr;
    const std::wstring source = (Outside() / "src.txt").wstring();
    WriteFileBytes(Outside() / "src.txt", "content");
    EXPECT_EQ(store->WriteAccount("x"), 0);
    EXPECT_EQ(store->ReadAccount(&text), 0);
    EXPECT_EQ(store->WriteAppConfig(L"\\app.cfg", "x"), 0);
    EXPECT_EQ(store->WriteProfile(1, 2, L"p", "x"), 0);
    EXPECT_EQ(store->WriteModelData(1, L"m", "x"), 0);
    EXPECT_EQ(store->ImportUserFile(1, L"f.txt", source.c_str()), 0);
    EXPECT_EQ(store->ImportModelFile(1, L"f.txt", source.c_str()), 0);
    EXPECT_EQ(store->ListUserFiles(1, L"", 0, &text), 0);
    EXPECT_EQ(store->DeleteUserFile(1, L""), 0);
    EXPECT_EQ(store->DeleteAllData(), 0);
    EXPECT_FALSE(fs::exists("/UserData"));
}

TEST_F(RegisterTest, NullArgumentsFailInsteadOfCrashing) {
    const char* text = nullptr;
    const wchar_t* path = nullptr;
    EXPECT_EQ(store->ListUserFiles(1, nullptr, 0, &text), 0);
    EXPECT_EQ(store->ListUserFiles(1, L"", 0, nullptr), 0);
    EXPECT_EQ(store->ImportUserFile(1, nullptr, L"/x"), 0);
    EXPECT_EQ(store->ImportUserFile(1, L"x", nullptr), 0);
    EXPECT_EQ(store->ExportModelFile(1, L"x", nullptr), 0);
    EXPECT_EQ(store->DeleteModelFile(1, nullptr), 0);
    EXPECT_EQ(store->GetUserFilePath(1, L"x", nullptr), 0);
    EXPECT_EQ(store->GetModelFilePath(1, nullptr, &path), 0);
    EXPECT_EQ(store->WriteAccount(nullptr), 0);
    EXPECT_EQ(store->ReadAccount(nullptr), 0);
    EXPECT_EQ(store->WriteAppConfig(nullptr, "x"), 0);
    EXPECT_EQ(store->ReadProfile(1, 2, nullptr, &text), 0);
    EXPECT_EQ(store->WriteModelData(1, nullptr, "x"), 0);
    EXPECT_TRUE(fs::is_empty(Base()));
}

}  // namespace
}  // namespace filestore_test
