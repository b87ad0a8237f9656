// Listing names that JSON must escape.
//
// Linux only: Windows allows neither a quote nor a backslash in a file name.
#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"

namespace filestore_test {
namespace {

using QuotedNamesTest = StoreFixture;

TEST_F(QuotedNamesTest, ListingEscapesQuotesAndBackslashes) {
    const fs::path folder = Base() / "UserData/1";
    fs::create_directories(folder);
    WriteFileBytes(folder / "quote\"back\\slash.txt", "q");
    const char* json = nullptr;
    ASSERT_EQ(store->ListUserFiles(1, L"", 0, &json), 1);
    EXPECT_NE(std::string(json).find(R"("quote\"back\\slash.txt")"), std::string::npos) << json;
}

}  // namespace
}  // namespace filestore_test
