// The host example of docs/host.md: the page quotes the file as it is, and the program,
// built against the plug-ins, pumps its thread's messages as the page says.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The example started with a private data folder and no X display (injected input only);
// its standard output and error in one pipe.
class ExampleHost {
public:
    explicit ExampleHost(const std::string& dataHome) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        std::vector<std::string> environment{"XDG_DATA_HOME=" + dataHome};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0) {
                environment.push_back(text);
            }
        }
        std::vector<char*> envp;
        for (std::string& text : environment) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        char program[] = KEYLOOM_HOST_EXAMPLE;
        char icon[] = KEYLOOM_TRAY_ICON;
        char* argv[] = {program, icon, nullptr};
        if (posix_spawn(&pid_, program, &actions, nullptr, argv, envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }

    ~ExampleHost() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            close(out_);
        }
    }

    bool Started() const { return pid_ > 0; }
    DWORD ThreadId() const { return static_cast<DWORD>(pid_); }  // its main thread
    const std::string& Output() const { return output_; }

    // Reads standard output until it holds text, the program closes it, or time runs out.
    bool WaitForOutput(const std::string& text) {
        const auto deadline = Clock::now() + kPatience;
        while (output_.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd wait{out_, POLLIN, 0};
            if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            output_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // The exit code once the program has ended, or -1 when it did not end in time.
    int WaitForExit() {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

class HostExample : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/host-example-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataHome_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dataHome_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string dataHome_;
};

TEST_F(HostExample, TheGuideQuotesTheExampleFileWhole) {
    const std::string guide = ReadFile(KEYLOOM_HOST_GUIDE);
    const std::string source = ReadFile(KEYLOOM_HOST_EXAMPLE_SOURCE);
    ASSERT_FALSE(source.empty());
    const std::string fence = "```cpp\n";
    const std::size_t start = guide.find(fence + "// A minimal Linux host");
    ASSERT_NE(start, std::string::npos) << "docs/host.md does not quote the example";
    const std::size_t body = start + fence.size();
    const std::size_t end = guide.find("```\n", body);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(guide.substr(body, end - body), source)
        << "docs/host.md quotes another text than docs/examples/minimal_host.cpp";
}

TEST_F(HostExample, MakesTheMacroFolderThenServesItsQueueUntilQuit) {
    ExampleHost host(dataHome_);
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitForOutput("pumping on thread")) << host.Output();
    // The test runs on a private session bus: the icon is there.
    EXPECT_EQ(host.Output().find("no notification area"), std::string::npos) << host.Output();

    struct stat status {};
    const std::string folder = dataHome_ + "/ZNS-V40/UserData/0/zns";
    ASSERT_EQ(stat(folder.c_str(), &status), 0) << host.Output();
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // What the editor posts after a saved macro reaches the loop; other parameters do not
    // count as a change.
    const UINT message = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
    ASSERT_NE(PostThreadMessageW(host.ThreadId(), message, 3, 0), FALSE);
    ASSERT_NE(PostThreadMessageW(host.ThreadId(), message, 4, 0), FALSE);
    ASSERT_TRUE(host.WaitForOutput("macros changed\n")) << host.Output();
    EXPECT_EQ(host.Output().find("macros changed"), host.Output().rfind("macros changed"));

    ASSERT_NE(PostThreadMessageW(host.ThreadId(), WM_QUIT, 0, 0), FALSE);
    EXPECT_EQ(host.WaitForExit(), 0) << host.Output();
}

}  // namespace
