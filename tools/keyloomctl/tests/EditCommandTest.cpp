// edit on a private X server: the editor started through keyloomctl, a macro added by a
// person's click (xdotool), the notification printed, the language switched on request.
#include "RunningTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace keyloomctl_test {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Where the main window's add and close buttons are.
constexpr int kAddX = 68, kAddY = 183;
// Both points are relative to the window's origin, because Click moves the pointer with --window.
constexpr int kCloseX = 583, kCloseY = 15;

// Splits PATH at each ':' and checks every folder for an executable named program. For
// "/usr/bin:/bin", "/usr/bin" is tried first and start becomes 9; find then gives npos, so end is
// 13 and "/bin" is tried, and start 14 ends the loop. An empty PATH or an empty segment tests
// "/program".
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Deleters for unique_ptr, so the connection and the image are released on every early return in
// Pixels.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The window's pixels as the screen shows them.
std::vector<unsigned long> Pixels(const std::string& display, unsigned long window) {
    // Each call opens and closes its own connection to the display; any failure gives an empty
    // vector, which callers must treat as no capture.
    std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.c_str()));
    std::vector<unsigned long> pixels;
    if (connection == nullptr) {
        return pixels;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection.get(), window, &attributes) == 0) {
        return pixels;
    }
    std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(
        connection.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    if (image == nullptr) {
        return pixels;
    }
    // Row by row, width times height values, so two captures compare equal only when size and
    // every pixel match.
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            pixels.push_back(XGetPixel(image.get(), x, y));
        }
    }
    return pixels;
}

class KeyloomctlEdit : public ::testing::Test {
protected:
    void SetUp() override {
        // Without both programs the test is skipped rather than failed; server then stays null,
        // which TearDown checks.
        if (!OnPath("Xvfb") || !OnPath("xdotool")) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
        // With -displayfd 1, Xvfb picks a free display number itself and writes it, followed by a
        // newline, to its standard output, which the next lines read.
        server = std::make_unique<RunningTool>(
            std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                                     "tcp"},
            Environment{}, "/usr/bin/Xvfb");
        ASSERT_TRUE(server->WaitForOutput("\n", 20s)) << "Xvfb did not start";
        display = ":" + server->Out().substr(0, server->Out().find('\n'));
        // The editor gets the private display, the Wayland and Qt platform variables emptied, its
        // data and temporary files in the test's own folders, and AddressSanitizer's leak check
        // switched off.
        environment = {{"DISPLAY", display},    {"WAYLAND_DISPLAY", ""},
                       {"QT_QPA_PLATFORM", ""}, {"XDG_DATA_HOME", data.Path()},
                       {"TMPDIR", temp.Path()}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    }
    void TearDown() override {
        if (server != nullptr) {
            server->Interrupt();
            server->Finish(20s);
        }
    }
    // xdotool on the private display, bounded.
    ToolResult Xdotool(const std::vector<std::string>& args) {
        // Each call runs its own xdotool process against the private display and stops waiting
        // after 20 seconds.
        RunningTool tool(args, {{"DISPLAY", display}}, "/usr/bin/xdotool");
        return tool.Finish(20s);
    }
    // mousemove --sync returns only once the pointer has arrived, so the click lands at the point;
    // && skips the click when the move failed.
    bool Click(const std::string& window, int x, int y) {
        return Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x),
                        std::to_string(y)})
                       .exitCode == 0 &&
               Xdotool({"click", "1"}).exitCode == 0;
    }
    // Counts only files ending in .zns directly in the macro folder; directory_iterator throws
    // when the folder is missing, which fails the test.
    std::size_t MacroFiles() const {
        const std::string folder = data.Path() + "/ZNS-V40/UserData/0/zns";
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            count += entry.path().extension() == ".zns" ? 1 : 0;
        }
        return count;
    }

    TempFolder data;
    TempFolder temp;
    std::unique_ptr<RunningTool> server;
    std::string display;
    Environment environment;
};

TEST_F(KeyloomctlEdit, PrintsOneNotificationPerAddedMacroAndSwitchesTheLanguage) {
    RunningTool edit({"edit", "--language", "en"}, environment);
    ASSERT_TRUE(edit.WaitForOutput("editor started (pid ", 30s)) << edit.Err();
    // keyloomctl made the folder the editor keeps its macros in.
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() + "/ZNS-V40/UserData/0/zns"));

    // --sync waits until a visible window whose name is exactly KeyLoom exists; xdotool prints
    // window ids in decimal, one per line, and the first line is kept.
    const ToolResult search = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^KeyLoom$"});
    ASSERT_EQ(search.exitCode, 0) << "the editor's window did not appear: " << edit.Err();
    const std::string window = search.out.substr(0, search.out.find('\n'));

    ASSERT_TRUE(Click(window, kAddX, kAddY));
    ASSERT_TRUE(edit.WaitForOutput("macros changed\n", 30s)) << edit.Out() << edit.Err();
    EXPECT_EQ(MacroFiles(), 1u);

    // Switching to Chinese redraws the window's texts.
    const std::vector<unsigned long> english = Pixels(display, std::stoul(window));
    // An empty capture means Pixels failed, and any later capture compared with it would count as
    // a redraw.
    ASSERT_FALSE(english.empty());
    // A line on the command's standard input names the language to switch to, and the command
    // confirms it with a "language" line.
    edit.Write("zh\n");
    ASSERT_TRUE(edit.WaitForOutput("language zh\n", 30s)) << edit.Out() << edit.Err();
    // The screen is glanced at until it changes, as a person would; nothing tells when.
    bool redrawn = false;
    // Polls every 10 ms for at most 20 seconds; the first capture that differs from the English
    // one ends the wait.
    const auto patience = std::chrono::steady_clock::now() + 20s;
    while (!redrawn && std::chrono::steady_clock::now() < patience) {
        redrawn = Pixels(display, std::stoul(window)) != english;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(redrawn) << "the window looks as before";

    // Closing the window ends the editor; keyloomctl then reports the editor's exit code and exits
    // with 0 itself.
    ASSERT_TRUE(Click(window, kCloseX, kCloseY));
    const ToolResult result = edit.Finish(60s);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("editor ended (exit code 0)\n"));
    // One macro added, one notification.
    std::size_t notifications = 0;
    // Each search starts one past the last hit, so every occurrence is counted once, and a
    // duplicate notification would show as 2.
    for (std::size_t at = result.out.find("macros changed"); at != std::string::npos;
         at = result.out.find("macros changed", at + 1)) {
        ++notifications;
    }
    EXPECT_EQ(notifications, 1u) << result.out;
}

TEST_F(KeyloomctlEdit, AnUnknownLanguageLineIsReportedAndTheEditorKeepsRunning) {
    RunningTool edit({"edit", "--language", "zh"}, environment);
    ASSERT_TRUE(edit.WaitForOutput("editor started (pid ", 30s)) << edit.Err();
    const ToolResult search = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^KeyLoom$"});
    ASSERT_EQ(search.exitCode, 0);
    // The unknown line comes before a valid one in the same write, so reaching "language en" shows
    // the bad line did not stop the reading.
    edit.Write("klingon\nen\n");
    ASSERT_TRUE(edit.WaitForOutput("language en\n", 30s)) << edit.Out() << edit.Err();
    EXPECT_THAT(edit.Err(), HasSubstr("unknown language \"klingon\""));
    // Interrupted, keyloomctl ends the editor with it.
    edit.Interrupt();
    const ToolResult result = edit.Finish(60s);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // xdotool search exits non-zero when it finds no window, so this shows the editor's window is
    // gone after the interrupt.
    EXPECT_NE(Xdotool({"search", "--onlyvisible", "--name", "^KeyLoom$"}).exitCode, 0);
}

// Before the editor starts: the macro folder, and the arguments the editor is given. A
// stand-in editor reports its arguments; no display is needed.
class KeyloomctlEditStart : public ::testing::Test {
protected:
    void SetUp() override {
        editor = scratch.File("keyloom");
        WriteFile(editor, "#!/bin/sh\necho \"arguments $*\"\n");
        std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
        dataHome = scratch.File("data");  // missing, as on a new account
    }
    // The caller's entries stay, and only the variables it left out take these defaults, so the
    // host's locale decides nothing unless a case sets it.
    ToolResult Edit(Environment environment, std::vector<std::string> args = {}) {
        environment.insert({{"XDG_DATA_HOME", dataHome},
                            {"TMPDIR", temp.Path()},
                            {"LC_ALL", ""},
                            {"LC_MESSAGES", ""},
                            {"LANG", ""}});
        args.insert(args.begin(), {"edit", "--editor", editor});
        return RunTool(args, "", environment);
    }
    std::string MacroFolder() const { return dataHome + "/ZNS-V40/UserData/0/zns"; }

    TempFolder scratch;
    TempFolder temp;
    std::string editor;
    std::string dataHome;
};

// Every level, each one created because the data folder was missing, must have exactly mode 0700;
// masking with 0777 drops the file-type bits.
TEST_F(KeyloomctlEditStart, CreatesTheMacroFolderUserOnlyAndSaysWhereItIs) {
    const ToolResult result = Edit({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("macros in " + MacroFolder() + "\n"));
    EXPECT_THAT(result.out, HasSubstr("editor ended (exit code 0)"));
    ASSERT_TRUE(std::filesystem::is_directory(MacroFolder()));
    // Every level below the data folder, which was missing too.
    for (const std::string& level : {dataHome + "/ZNS-V40", dataHome + "/ZNS-V40/UserData",
                                     dataHome + "/ZNS-V40/UserData/0", MacroFolder()}) {
        struct stat status {};
        ASSERT_EQ(stat(level.c_str(), &status), 0) << level;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << level;
    }
    // The placeholder that made the folder is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(MacroFolder()));
}

TEST_F(KeyloomctlEditStart, AnExistingFolderAndItsMacrosStay) {
    std::filesystem::create_directories(MacroFolder());
    WriteFile(MacroFolder() + "/Macro1.zns", "[General]\r\n");
    const ToolResult result = Edit({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(MacroFolder() + "/Macro1.zns"), "[General]\r\n");
}

TEST_F(KeyloomctlEditStart, TheLanguageIsTheOneAskedForOrTheLocales) {
    struct Case {
        Environment environment;
        std::vector<std::string> args;
        const char* language;
    };
    // Reading the cases: --language wins over the locale; LC_ALL and LC_MESSAGES each win over
    // LANG; zh_CN and zh_TW both give 2052; an English, German or missing locale gives 1033.
    const Case cases[] = {
        {{}, {}, " 1033\n"},
        {{{"LANG", "zh_CN.UTF-8"}}, {}, " 2052\n"},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, {}, " 1033\n"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, {}, " 2052\n"},
        {{{"LANG", "de_DE.UTF-8"}}, {}, " 1033\n"},
        {{{"LANG", "zh_CN.UTF-8"}}, {"--language", "en"}, " 1033\n"},
        {{}, {"--language", "zh"}, " 2052\n"},
    };
    for (const Case& each : cases) {
        const ToolResult result = Edit(each.environment, each.args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The editor's line: the host thread's id, then the language.
        const std::size_t line = result.out.find("arguments ");
        ASSERT_NE(line, std::string::npos) << result.out;
        // The slice runs from "arguments " through its newline, so the regex and EndsWith see just
        // the editor's line.
        const std::string arguments =
            result.out.substr(line, result.out.find('\n', line) + 1 - line);
        // Two numbers: the first positive with no leading zero, the second the language code
        // checked next.
        EXPECT_THAT(arguments, ::testing::MatchesRegex("arguments [1-9][0-9]* [0-9]+\n"));
        EXPECT_THAT(arguments, ::testing::EndsWith(each.language)) << result.out;
    }
}

TEST_F(KeyloomctlEditStart, ALinkInTheTreeIsRefusedAndTheEditorNotStarted) {
    const std::string elsewhere = scratch.File("elsewhere");
    // The link's place below the data folder: a level on the way, the macro folder itself.
    for (const char* level : {"ZNS-V40", "ZNS-V40/UserData/0/zns"}) {
        SCOPED_TRACE(level);
        const std::string link = dataHome + "/" + level;
        std::filesystem::remove_all(dataHome);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(elsewhere);
        std::filesystem::create_directories(std::filesystem::path(link).parent_path());
        std::filesystem::create_directory_symlink(elsewhere, link);
        const ToolResult result = Edit({});
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_THAT(result.out, ::testing::Not(HasSubstr("arguments ")));
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    }
}

}  // namespace
}  // namespace keyloomctl_test
