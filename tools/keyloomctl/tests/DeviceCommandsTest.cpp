// The mouse commands as a person runs them, against the simulated mouse.
#include "ApplyExpectation.h"
#include "RunningTool.h"
#include "SimulatedState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

namespace keyloomctl_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// The simulated mouse's identity, as its baseline description gives it.
constexpr uint64_t kUniqueId = 0x665544332211ull;
// The device path the simulated mouse is listed under; the table row below starts with it, and the
// refusal tests pass it to --device.
const char* const kPath = "sim:rx4820";

// A parse failure is recorded without ending the test, with the text and the reader's errors in
// the message; the value is still returned, so the checks made on it report their own failures.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text);
    EXPECT_TRUE(Json::parseFromStream(builder, stream, &value, &errors)) << text << errors;
    return value;
}

// The table and --json forms describe the same single device: the row holds path, model and id
// separated by two spaces, the id in hex there and as a plain number in the JSON.
TEST(KeyloomctlDevices, ListsTheSimulatedMouse) {
    const ToolResult table = RunTool({"devices", "--simulate"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_THAT(table.out, HasSubstr("PATH"));
    EXPECT_THAT(table.out, HasSubstr(std::string(kPath) + "  RX-4820  0x665544332211"));

    // Assertions rather than expectations here, because list[0] is read only once the output is
    // known to be an array of exactly one element.
    const ToolResult json = RunTool({"devices", "--simulate", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json::Value list = ParseJson(json.out);
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["path"].asString(), kPath);
    EXPECT_EQ(list[0]["model"].asString(), "RX-4820");
    EXPECT_EQ(list[0]["uniqueId"].asUInt64(), kUniqueId);
}

// One apply scenario: name becomes the test's suffix, document is written verbatim as the profile
// file, and expect fills in the memory the mouse must hold afterwards.
struct ApplyCase {
    const char* name;
    const char* document;
    std::function<void(driver_test::ApplyExpectation&)> expect;
};

class KeyloomctlApply : public ::testing::TestWithParam<ApplyCase> {};

// The simulated mouse saves its memory to the state file, so after apply the test reads it back
// and compares the key block, the settings block, each profile's level and the selected profile
// with the expectation, and requires that no violations were recorded.
TEST_P(KeyloomctlApply, WritesTheMouseMemoryAsTheDriverDocumentsIt) {
    TempFolder folder;
    const std::string profile = folder.File("profile.json");
    const std::string state = folder.File("mouse.json");
    WriteFile(profile, GetParam().document);
    const ToolResult result = RunTool({"apply", profile, "--simulate", "--simulate-state", state});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("applied"));

    driver_test::ApplyExpectation expected;
    GetParam().expect(expected);
    const SimulatedState mouse = ReadSimulatedState(state);
    EXPECT_EQ(mouse.keyBlock, expected.keyBlock);
    EXPECT_EQ(mouse.settingsBlock, expected.settingsBlock);
    // The level sits in the low four bits of each of the five profile settings bytes, as the set
    // dpi-level check further down also shows.
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(mouse.profileSettings[p] & 0x0F, expected.levels[p]) << "profile " << p;
    }
    EXPECT_EQ(mouse.currentProfile, expected.selectedProfile);
    // The message after << is evaluated only when the check fails, so front() is read only when
    // the list has an entry; the same holds for received further down.
    EXPECT_TRUE(mouse.violations.empty()) << mouse.violations.front();
}

// Empty leaves the expectation as constructed, so an empty ProfileSet must change nothing it
// covers; in OneProfile, profile 0 is empty, profile 1 is disabled and only profile 2 is enabled
// with data.
INSTANTIATE_TEST_SUITE_P(
    Documents, KeyloomctlApply,
    ::testing::Values(ApplyCase{"Empty", R"({"CurrentProfile": 0, "ProfileSet": []})",
                                [](driver_test::ApplyExpectation&) {}},
                      ApplyCase{
                          "OneProfile",
                          R"({"CurrentProfile": 2, "ProfileSet": [{}, {"Enable": 0}, {"Enable": 1,
                      "Profile": {"DPI": 3, "KeyDefine": [{"KeyValue": "14281"},
                                  {"KeyValue": "FE0000"}, {"KeyValue": "3FFFF"}],
                                  "QSDPIEnable": 1, "QSDPIKey": 8,
                                  "DPILevel": [{"DPIGear": 13}, {"DPIGear": 14}],
                                  "LEEnable": 1, "LEColor": 1, "LEStyles": 1,
                                  "CPIX": 5, "CPIY": 10, "RepeaterSpeed": 7, "LESleep": 9}}]})",
                          [](driver_test::ApplyExpectation& e) {
                              // Only profile 2 is marked present; its level 3 comes from the
                              // document's "DPI": 3 and the selected profile from
                              // "CurrentProfile": 2, while the other writes are entered byte for
                              // byte and not derived here.
                              e.Setting(0x0C, {0xC4});
                              e.ProfilePresent(2);
                              e.Key(0x40, {0x81, 0x42, 0xC4, 0x4A});
                              e.Setting(0xB8, {9, 0, 0});
                              e.levels[2] = 3;
                              e.Setting(0xE8, {14});
                              e.Setting(0xEC, {0xFF, 0xFF, 0xFF, 0xFF});
                              e.Key(0xD8, {0x90, 0x01, 0x44, 0x04});
                              e.Setting(0x9E, {9});
                              e.Key(0xF4, {0x11, 0x21, 0x0F, 0x07});
                              e.selectedProfile = 2;
                          }}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

struct BadDocument {
    const char* name;
    const char* document;
    const char* message;
};

class KeyloomctlApplyRefuses : public ::testing::TestWithParam<BadDocument> {};

// Each refusal must end with exit code 1, name its reason and say nothing was sent; the state
// file's empty received list shows no write reached the simulated mouse.
TEST_P(KeyloomctlApplyRefuses, SaysWhyAndSendsNothing) {
    TempFolder folder;
    const std::string profile = folder.File("profile.json");
    const std::string state = folder.File("mouse.json");
    WriteFile(profile, GetParam().document);
    const ToolResult result =
        RunTool({"apply", profile, "--simulate", "--device", kPath, "--simulate-state", state});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr(GetParam().message));
    EXPECT_THAT(result.err, HasSubstr("nothing was sent"));
    const SimulatedState mouse = ReadSimulatedState(state);
    EXPECT_TRUE(mouse.received.empty()) << mouse.received.front();
}

// The cases cover broken JSON, a non-object top level, CurrentProfile missing, given as text or
// outside 0 to 4, and ProfileSet missing or an object instead of an array.
INSTANTIATE_TEST_SUITE_P(
    Documents, KeyloomctlApplyRefuses,
    ::testing::Values(
        BadDocument{"NotJson", "{\"CurrentProfile\": 0,", "not valid JSON"},
        BadDocument{"Array", "[]", "top level must be an object"},
        BadDocument{"NoCurrentProfile", R"({"ProfileSet": []})", "\"CurrentProfile\""},
        BadDocument{"TextProfile", R"({"CurrentProfile": "0", "ProfileSet": []})",
                    "\"CurrentProfile\""},
        BadDocument{"ProfileOutOfRange", R"({"CurrentProfile": 5, "ProfileSet": []})", "0 to 4"},
        BadDocument{"NoProfileSet", R"({"CurrentProfile": 0})", "\"ProfileSet\""},
        BadDocument{"ProfileSetObject", R"({"CurrentProfile": 0, "ProfileSet": {}})",
                    "\"ProfileSet\""}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.name); });

// The error joins the path with the system's reason, and the exit code is 1.
TEST(KeyloomctlApply, AnUnreadableDocumentFailsBeforeAnyMouseIsTouched) {
    const ToolResult result = RunTool({"apply", "/nonexistent/profile.json", "--simulate"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("/nonexistent/profile.json: No such file"));
}

// run appends the simulation flags and the shared state file, so each separate invocation starts
// from the memory the previous set left behind.
TEST(KeyloomctlSettings, SetThenGetReadsBackWhatTheMouseHolds) {
    TempFolder folder;
    const std::string state = folder.File("mouse.json");
    auto run = [&state](std::vector<std::string> args) {
        args.insert(args.end(), {"--simulate", "--simulate-state", state});
        return RunTool(args);
    };
    // The baseline mouse: profile 1, level 2 in every profile.
    EXPECT_EQ(run({"get", "profile"}).out, "profile 1\n");
    EXPECT_EQ(run({"get", "dpi-level"}).out, "dpi-level 2\n");

    ToolResult set = run({"set", "dpi-level", "7"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(run({"get", "dpi-level"}).out, "dpi-level 7\n");
    // With profile 1 current, level 7 lands in the low four bits of profile 1's settings byte.
    EXPECT_EQ(ReadSimulatedState(state).profileSettings[1] & 0x0F, 7);

    set = run({"set", "profile", "3"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(run({"get", "profile"}).out, "profile 3\n");
    EXPECT_EQ(ReadSimulatedState(state).currentProfile, 3);

    set = run({"set", "report-rate", "3"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(run({"get", "report-rate"}).out, "report-rate 3\n");

    const ToolResult model = run({"get", "model", "--json"});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    EXPECT_EQ(ParseJson(model.out)["model"]["modelId"].asUInt(), 0x611257u);

    const ToolResult table = run({"get", "dpi-table"});
    // The DPI table prints on one line; its start is checked, and its last value is matched by the
    // space before 3500 and the newline after it.
    EXPECT_THAT(table.out, HasSubstr("dpi-table 250 500 750"));
    EXPECT_THAT(table.out, HasSubstr(" 3500\n"));
}

TEST(KeyloomctlWatch, PrintsTheEventWhenTheMouseChangesItsDpiLevel) {
    RunningTool watch({"watch", "--simulate"});
    // The state at the start: the baseline mouse is in profile 1 at level 2.
    ASSERT_TRUE(watch.WaitForOutput("profile 1\n", 20s)) << watch.Out() << watch.Err();
    // Lines written to the tool's standard input act as changes made on the simulated mouse, and
    // watch prints each as an event line.
    watch.Write("dpi-level 5\n");
    ASSERT_TRUE(watch.WaitForOutput("dpi-level 5\n", 20s)) << watch.Out() << watch.Err();
    watch.Write("profile 4\n");
    ASSERT_TRUE(watch.WaitForOutput("profile 4\n", 20s)) << watch.Out() << watch.Err();
    // An unknown button line is reported on standard error and printed as no event; the interrupt
    // that follows ends watch with exit code 0.
    watch.Write("dpi-level 99\n");
    watch.Interrupt();
    const ToolResult result = watch.Finish();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("not a button of the simulated mouse"));
    EXPECT_THAT(result.out, Not(HasSubstr("dpi-level 99")));
}

TEST(KeyloomctlWatch, JsonLinesForScripts) {
    RunningTool watch({"watch", "--simulate", "--json"});
    ASSERT_TRUE(watch.WaitForOutput(R"({"event":"profile","value":1})", 20s)) << watch.Out();
    watch.Interrupt();
    EXPECT_EQ(watch.Finish().exitCode, 0);
}

}  // namespace
}  // namespace keyloomctl_test
