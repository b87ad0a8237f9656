// Bad input from a person: a clear message and exit code 2 (usage) or 1 (failed), never a
// crash; --help everywhere.
#include "InProcess.h"
#include "RunningTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace keyloomctl_test {
namespace {

using ::testing::HasSubstr;

// name becomes the test's suffix. message is a substring that standard error must contain.
struct BadInput {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
};

// Each test points XDG_DATA_HOME at a fresh folder, so store commands run in this process touch
// only that folder. setenv overwrites the value left by the previous test.
class KeyloomctlBadInput : public ::testing::TestWithParam<BadInput> {
protected:
    void SetUp() override { setenv("XDG_DATA_HOME", data.Path().c_str(), 1); }
    TempFolder data;
};

TEST_P(KeyloomctlBadInput, ExitsWithItsCodeAndSaysWhy) {
    // Runs the command in this process and checks both the exit code and the reason given on
    // standard error.
    const InProcessResult result = RunInProcess(GetParam().args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_THAT(result.err, HasSubstr(GetParam().message));
}

// Arguments rejected before any work give 2, and work that fails gives 1. Most messages quote the
// offending value: level 16 is refused by naming "16". "/" exists but is a folder, so apply fails
// with 1. "/tmp/x" is refused for lacking --simulate.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyloomctlBadInput,
    ::testing::Values(
        BadInput{"NoCommand", {}, 2, "A subcommand is required"},
        BadInput{"UnknownCommand", {"frobnicate"}, 2, "frobnicate"},
        BadInput{"UnknownOption", {"devices", "--colour"}, 2, "--colour"},
        BadInput{"LevelTooHigh", {"set", "dpi-level", "16", "--simulate"}, 2, "16"},
        BadInput{"LevelNotANumber", {"set", "dpi-level", "high", "--simulate"}, 2, "high"},
        BadInput{"ProfileTooHigh", {"set", "profile", "5", "--simulate"}, 2, "5"},
        BadInput{"UnknownSetting", {"get", "speed", "--simulate"}, 2, "speed"},
        BadInput{"ModeWord", {"set", "mode", "maybe", "--simulate"}, 2, "maybe"},
        BadInput{"DirectBytesCount", {"set", "direct-bytes", "1", "2", "--simulate"}, 2, "BYTES"},
        BadInput{"ApplyWithoutDocument", {"apply", "--simulate"}, 2, "PROFILE"},
        BadInput{"ApplyMissingFile",
                 {"apply", "/nonexistent.json", "--simulate"},
                 1,
                 "/nonexistent.json"},
        BadInput{"ApplyFolder", {"apply", "/", "--simulate"}, 1, "not a regular file"},
        BadInput{"StateWithoutSimulate",
                 {"devices", "--simulate-state", "/tmp/x"},
                 2,
                 "--simulate-state needs --simulate"},
        BadInput{"NoSuchDevice",
                 {"get", "dpi-level", "--simulate", "--device", "/dev/none"},
                 1,
                 "cannot open /dev/none"},
        BadInput{"WatchNegative", {"watch", "--for", "-1", "--simulate"}, 2, "--for"},
        BadInput{"StoreTwoOwners",
                 {"store", "delete", "--user", "0", "--model", "1", "x"},
                 2,
                 "exactly one of --user N or --model N"},
        BadInput{"StoreNoOwner", {"store", "delete", "x"}, 2, "exactly one"},
        BadInput{"StoreNegativeUser", {"store", "list", "--user", "-3"}, 2, "--user"},
        BadInput{"StoreAppConfigPath",
                 {"store", "read", "app-config", "Config"},
                 2,
                 "starts with a backslash"},
        BadInput{"StoreProfileFolder",
                 {"store", "read", "profile", "--folder", "x1", "p"},
                 2,
                 "--folder"},
        BadInput{"StoreDeleteAll", {"store", "delete-all"}, 2, "--yes"},
        BadInput{"StoreImportMissing",
                 {"store", "import", "--user", "0", "a", "/nonexistent"},
                 1,
                 "cannot import /nonexistent"},
        BadInput{"EditLanguage", {"edit", "--language", "fr"}, 2, "unknown language \"fr\""},
        BadInput{"TrayLanguage", {"tray", "--language", "xx", "--simulate"}, 2, "unknown language"},
        BadInput{"HotKeyUnknownKey",
                 {"hotkey", "watch", "NoSuchKey", "--for", "1"},
                 2,
                 "unknown key \"NoSuchKey\""},
        BadInput{"HotKeyNoKey", {"hotkey", "watch"}, 2, "KEY"},
        BadInput{"HotKeyTimeout", {"hotkey", "capture", "--timeout", "soon"}, 2, "soon"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Each help exits 0 and prints "Usage:" on standard output. args.front() names the failing case in
// the message.
TEST(KeyloomctlHelp, EveryCommandExplainsItself) {
    const std::vector<std::vector<std::string>> commands{{"--help"},
                                                         {"devices", "--help"},
                                                         {"apply", "--help"},
                                                         {"get", "--help"},
                                                         {"set", "dpi-level", "--help"},
                                                         {"watch", "--help"},
                                                         {"store", "--help"},
                                                         {"store", "write", "profile", "--help"},
                                                         {"edit", "--help"},
                                                         {"hotkey", "capture", "--help"},
                                                         {"hotkey", "watch", "--help"},
                                                         {"tray", "--help"}};
    for (const auto& args : commands) {
        const InProcessResult result = RunInProcess(args);
        EXPECT_EQ(result.exitCode, 0) << args.front();
        EXPECT_THAT(result.out, HasSubstr("Usage:")) << args.front();
    }
    // Top-level help lists the exit codes, and help for get mentions --simulate.
    EXPECT_THAT(RunInProcess({"--help"}).out, HasSubstr("Exit codes: 0 done, 1 failed, 2 usage"));
    EXPECT_THAT(RunInProcess({"get", "--help"}).out, HasSubstr("--simulate"));
}

// Runs the built program as its own process, so the real exit path is checked. A negative level is
// a usage error (2) even without --simulate, and standard error is not empty.
TEST(KeyloomctlHelp, TheProgramItselfAnswersHelpAndUsage) {
    EXPECT_EQ(RunTool({"--help"}).exitCode, 0);
    const ToolResult bad = RunTool({"set", "dpi-level", "-1"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_FALSE(bad.err.empty());
}

}  // namespace
}  // namespace keyloomctl_test
