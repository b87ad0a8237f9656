// A store whose roaming folder is unknown answers path queries only.
//
// Linux only: on Windows the shell falls back to the default roaming folder when the
// configured one is unusable, so no process there runs without one.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using RoamingFolderMissingTest = StoreFixture;

TEST_F(RoamingFolderMissingTest, OnlyPathQueriesWork) {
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

}  // namespace
}  // namespace filestore_test
