// The export's version handshake and what a store does with and without a roaming folder.
#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using RegisterTest = StoreFixture;

// Only bits 8 to 31 must equal kVersion's; the low byte is free, so 0x010000FF passes while
// 0x01000101, differing in bit 8, fails.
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
            // Each accepted call makes a new object, not the fixture's store, and Release of it
            // returns 0.
            EXPECT_NE(made, store);
            EXPECT_EQ(made->Release(), 0);
        }
    }
}

TEST_F(RegisterTest, CreatesTheBaseFolderInTheRoamingFolder) {
    // The fixture's store is released first, so the base is created by the new Register call
    // alone.
    store->Release();
    store = nullptr;
    fs::remove_all(Base());
    store = Register()(kVersion);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::is_directory(Base()));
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
    // fs::is_empty throws if the base is missing, so this also shows the base still exists with
    // nothing created in it.
    EXPECT_TRUE(fs::is_empty(Base()));
}

}  // namespace
}  // namespace filestore_test
