// The store commands as a person runs them, on a private data folder.
#include "RunningTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace keyloomctl_test {
namespace {

using ::testing::HasSubstr;

// Each test gets a fresh data folder, passed to the child alone as XDG_DATA_HOME. It also gets a
// separate work folder for files passed in and out.
class KeyloomctlStore : public ::testing::Test {
protected:
    ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
        return RunTool(args, input, {{"XDG_DATA_HOME", data.Path()}});
    }
    // Every byte below the base folder, for "the text is not stored in the clear".
    std::string AllStoredBytes() const {
        // recursive_directory_iterator throws if ZNS-V40 does not exist yet, so this is called
        // only after a successful write.
        std::string all;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(data.Path() + "/ZNS-V40")) {
            if (entry.is_regular_file()) {
                all += ReadFile(entry.path().string());
            }
        }
        return all;
    }
    TempFolder data;
    TempFolder work;
};

// name becomes the instantiated test's suffix.
struct RecordKind {
    const char* name;
    std::vector<std::string> address;  // after "store read" / "store write"
};

class KeyloomctlStoreRecords : public KeyloomctlStore,
                               public ::testing::WithParamInterface<RecordKind> {};

TEST_P(KeyloomctlStoreRecords, WhatIsWrittenReadsBackUnchanged) {
    // The non-ASCII text checks that UTF-8 bytes round-trip exactly.
    const std::string record = "{\n   \"Name\" : \"Mäuschen 鼠标\",\n   \"Level\" : 3\n}\n";
    std::vector<std::string> write{"store", "write"};
    write.insert(write.end(), GetParam().address.begin(), GetParam().address.end());
    const ToolResult written = Run(write, record);
    ASSERT_EQ(written.exitCode, 0) << written.err;

    std::vector<std::string> read{"store", "read"};
    read.insert(read.end(), GetParam().address.begin(), GetParam().address.end());
    const ToolResult back = Run(read);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, record);
    // It went through the protected container, not into a plain file.
    EXPECT_EQ(AllStoredBytes().find("Mäuschen"), std::string::npos);

    // To a file: the same bytes, readable by this user only.
    read.insert(read.end(), {"--out", work.File("record.json")});
    ASSERT_EQ(Run(read).exitCode, 0);
    EXPECT_EQ(ReadFile(work.File("record.json")), record);
    struct stat info {};
    ASSERT_EQ(stat(work.File("record.json").c_str(), &info), 0);
    // The 0777 mask drops the file-type bits and leaves the permission bits, where 0600 means
    // owner read and write only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // From a file, replacing the record.
    WriteFile(work.File("next.json"), "[1, 2]\n");
    // The record now comes from --in, and standard input is empty.
    write.insert(write.end(), {"--in", work.File("next.json")});
    ASSERT_EQ(Run(write).exitCode, 0);
    // read.end() - 2 strips "--out path", so this read prints to standard output.
    EXPECT_EQ(Run(std::vector<std::string>(read.begin(), read.end() - 2)).out, "[1, 2]\n");
}

// Each kind addresses a record differently. The app-config path starts with a backslash, which the
// usage table requires.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyloomctlStoreRecords,
    ::testing::Values(RecordKind{"Account", {"account"}},
                      RecordKind{"AppConfig", {"app-config", "\\Config\\app.json"}},
                      RecordKind{"Profile", {"profile", "--folder", "112233", "p.json"}},
                      RecordKind{"ModelData", {"model-data", "--model", "7", "m.json"}}),
    [](const ::testing::TestParamInfo<RecordKind>& info) { return std::string(info.param.name); });

// A refused write stores nothing, so the read that follows fails with 1.
TEST_F(KeyloomctlStore, RecordsMustBeJsonUnlessRaw) {
    const ToolResult refused = Run({"store", "write", "account"}, "not json");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("not valid JSON"));
    EXPECT_EQ(Run({"store", "read", "account"}).exitCode, 1);

    ASSERT_EQ(Run({"store", "write", "account", "--raw"}, "not json").exitCode, 0);
    EXPECT_EQ(Run({"store", "read", "account"}).out, "not json");
}

// The message shows the stored path, built from the model number and the file name.
TEST_F(KeyloomctlStore, AMissingRecordFailsWithAMessage) {
    const ToolResult missing = Run({"store", "read", "model-data", "--model", "3", "none.json"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("cannot read model-data ModelData/3/none.json"));
}

TEST_F(KeyloomctlStore, UserFilesGoInListAndComeOut) {
    // The length 8 is needed because the text begins with a NUL byte: 3 bytes plus "macro".
    // Without it the string would stop at the first byte.
    WriteFile(work.File("a.bin"), std::string("\x00\x01\xFFmacro", 8));
    ToolResult result = Run({"store", "import", "--user", "0", "zns\\a.zns", work.File("a.bin")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    result = Run({"store", "list", "--folder", "zns"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("a.zns"));
    result = Run({"store", "list", "--folder", "zns", "--json"});
    EXPECT_THAT(result.out, HasSubstr("\"File\""));

    result = Run({"store", "export", "--user", "0", "zns\\a.zns", work.File("out.bin")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(work.File("out.bin")), ReadFile(work.File("a.bin")));

    // Store paths use backslashes, and path maps them to slashes under UserData/0.
    result = Run({"store", "path", "--user", "0", "zns\\a.zns"});
    EXPECT_EQ(result.out, data.Path() + "/ZNS-V40/UserData/0/zns/a.zns\n");

    ASSERT_EQ(Run({"store", "delete", "--user", "0", "zns\\a.zns"}).exitCode, 0);
    EXPECT_EQ(Run({"store", "list", "--folder", "zns"}).out, "");
    // Deleting a second time fails, since the file is already gone.
    result = Run({"store", "delete", "--user", "0", "zns\\a.zns"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("cannot delete"));
}

TEST_F(KeyloomctlStore, ModelFilesGoInAndComeOut) {
    WriteFile(work.File("firmware.bin"), "firmware bytes");
    ASSERT_EQ(
        Run({"store", "import", "--model", "9", "fw\\firmware.bin", work.File("firmware.bin")})
            .exitCode,
        0);
    ASSERT_EQ(Run({"store", "export", "--model", "9", "fw\\firmware.bin", work.File("back.bin")})
                  .exitCode,
              0);
    EXPECT_EQ(ReadFile(work.File("back.bin")), "firmware bytes");
}

// From UserData/0, two steps up would land on ZNS-V40/escape. The test checks that nothing was
// created there.
TEST_F(KeyloomctlStore, PathsLeavingTheStoreAreRefused) {
    WriteFile(work.File("a"), "x");
    const ToolResult result =
        Run({"store", "import", "--user", "0", "..\\..\\escape", work.File("a")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("cannot import"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() + "/ZNS-V40/escape"));
}

// Without --yes the command is a usage error (2), and the record survives. With --yes the whole
// ZNS-V40 folder goes.
TEST_F(KeyloomctlStore, DeleteAllNeedsConfirmation) {
    ASSERT_EQ(Run({"store", "write", "account"}, "{}").exitCode, 0);
    const ToolResult refused = Run({"store", "delete-all"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.err, HasSubstr("--yes"));
    EXPECT_EQ(Run({"store", "read", "account"}).exitCode, 0);
    ASSERT_EQ(Run({"store", "delete-all", "--yes"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(data.Path() + "/ZNS-V40"));
}

}  // namespace
}  // namespace keyloomctl_test
