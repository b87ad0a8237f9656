// The launcher runs from a scratch folder beside a stand-in editor that reports the
// arguments it was given, over a scratch data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// status holds pclose's wait status, or -1 when popen failed. output holds stdout and stderr
// together.
struct Outcome {
    int status = -1;
    std::string output;
};

class KeyloomStart : public testing::Test {
protected:
    void SetUp() override {
        // The launcher is copied into scratch/bin so that its /proc/self/exe lookup finds the
        // keyloom script next to it; that script echoes "editor" followed by its arguments.
        // dataHome is left uncreated so the launcher has to make it.
        char pattern[] = "/tmp/keyloom-start-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        fs::create_directories(scratch / "bin");
        fs::copy_file(KEYLOOM_START_PATH, scratch / "bin/keyloom-start");
        std::ofstream(scratch / "bin/keyloom") << "#!/bin/sh\necho \"editor $*\"\n";
        fs::permissions(scratch / "bin/keyloom", fs::perms::owner_all);
        dataHome = scratch / "data";
    }
    void TearDown() override { fs::remove_all(scratch); }

    Outcome Start(const std::string& environment, const std::string& arguments = "") {
        // env -u removes the locale variables, so only each case's own environment chooses the
        // language. XDG_DATA_HOME points the data folder into the scratch folder. The arguments
        // are added unquoted, so "1234 1033" arrives as two arguments.
        const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG XDG_DATA_HOME='" +
                                    dataHome.string() + "' " + environment + " '" +
                                    (scratch / "bin/keyloom-start").string() + "' " + arguments +
                                    " 2>&1";
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return run;
        }
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            run.output += buffer;
        }
        // pclose's status is 0 only when the launcher, after exec, exited with 0.
        run.status = pclose(pipe);
        return run;
    }

    // The path the launcher builds below the data home.
    fs::path MacroFolder() const { return dataHome / "ZNS-V40/UserData/0/zns"; }

    fs::path scratch;
    fs::path dataHome;
};

TEST_F(KeyloomStart, CreatesTheMacroFolderUserOnlyAndSaysWhereItIs) {
    const Outcome run = Start("");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Macros are kept in " + MacroFolder().string() + "/\n"),
              std::string::npos)
        << run.output;
    ASSERT_TRUE(fs::is_directory(MacroFolder()));
    // Every level the launcher made, and the data folder it found missing.
    for (const fs::path& level : {dataHome, dataHome / "ZNS-V40", dataHome / "ZNS-V40/UserData",
                                  dataHome / "ZNS-V40/UserData/0", MacroFolder()}) {
        struct stat status {};
        ASSERT_EQ(stat(level.c_str(), &status), 0) << level;
        // dataHome is made by create_directories, whose mode follows the umask. Only the levels
        // made by MakeLevel are required to be 0700.
        if (level != dataHome) {
            EXPECT_EQ(status.st_mode & 0777, 0700u) << level;
        }
    }
}

TEST_F(KeyloomStart, AnExistingFolderAndItsMacrosStay) {
    fs::create_directories(MacroFolder());
    std::ofstream(MacroFolder() / "Macro1.zns") << "[General]\r\n";
    const Outcome run = Start("");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(MacroFolder() / "Macro1.zns"));
}

TEST_F(KeyloomStart, PassesTheHostArgumentsOrALanguageFromTheLocale) {
    struct Case {
        const char* environment;
        const char* arguments;
        const char* editorLine;
    };
    // In the third case LC_ALL takes precedence over LANG. In the last case, explicit arguments
    // override the locale.
    const Case cases[] = {
        {"", "", "editor 0 1033\n"},
        {"LANG=zh_CN.UTF-8", "", "editor 0 2052\n"},
        {"LANG=zh_CN.UTF-8 LC_ALL=en_US.UTF-8", "", "editor 0 1033\n"},
        {"LANG=de_DE.UTF-8", "", "editor 0 1033\n"},
        {"LANG=zh_CN.UTF-8", "1234 1033", "editor 1234 1033\n"},
    };
    for (const Case& each : cases) {
        const Outcome run = Start(each.environment, each.arguments);
        EXPECT_EQ(run.status, 0) << each.environment << run.output;
        EXPECT_NE(run.output.find(each.editorLine), std::string::npos)
            << each.environment << " " << each.arguments << ": " << run.output;
    }
}

TEST_F(KeyloomStart, RefusesALinkInTheTreeAndWrongArguments) {
    fs::create_directories(scratch / "elsewhere");
    fs::create_directories(dataHome);
    // The link sits at the first level below the data home. lstat sees a link rather than a
    // folder, so the launcher stops before exec, and the empty "elsewhere" shows nothing was
    // created through the link.
    fs::create_directory_symlink(scratch / "elsewhere", dataHome / "ZNS-V40");
    Outcome run = Start("");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("editor"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));

    fs::remove(dataHome / "ZNS-V40");
    // A single argument makes argc 2, which gets the usage exit instead of running the editor.
    run = Start("", "1234");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("editor"), std::string::npos) << run.output;
}

}  // namespace
