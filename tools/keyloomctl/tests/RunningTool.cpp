/*
 * Runs a program, keyloomctl unless another path is given, as a child process whose standard
 * input, output and error are pipes held by the parent. The constructor spawns the child with a
 * merged environment. Write and CloseInput feed its input. Pump moves whatever is ready on output
 * and error into out_ and err_, and both WaitForOutput and Finish loop on it under a deadline.
 * Finish reaps the child and kills it if the deadline passes, and the destructor kills and reaps
 * any child Finish did not reap.
 */
#include "RunningTool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// This process's own environment, which MergedEnvironment starts from.
extern char** environ;

namespace keyloomctl_test {
namespace {

// Entries without '=' are dropped, and a name repeated in environ keeps its last value. The map
// returns the result sorted by name. For example, changes {{"XDG_DATA_HOME","/tmp/a"},{"HOME",""}}
// set the first variable and remove HOME.
std::vector<std::string> MergedEnvironment(const Environment& changes) {
    std::map<std::string, std::string> all;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            all[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            all.erase(name);
        } else {
            all[name] = value;
        }
    }
    std::vector<std::string> merged;
    for (const auto& [name, value] : all) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// Makes one read of at most 4096 bytes. It returns true when bytes were appended, or when nothing
// is ready yet on the non-blocking descriptor (EAGAIN). It returns false at end of file (read
// gives 0) or on any other error, which Pump treats as the stream having ended.
bool ReadInto(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && errno == EAGAIN;
}

}  // namespace

RunningTool::RunningTool(const std::vector<std::string>& args, const Environment& environment,
                         const std::string& program) {
    const std::string path = program.empty() ? KEYLOOMCTL_PATH : program;
    int in[2], out[2], err[2];
    // With close-on-exec, the child keeps only the dup2 copies on descriptors 0 to 2, because dup2
    // clears that flag on the copy.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // argv points into argvText and envp into envText, so both vectors must outlive posix_spawn.
    std::vector<std::string> argvText{path};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envText = MergedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    // posix_spawn returns an error number instead of setting errno.
    const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close the child's ends, or reads would never see end of file after the child
    // exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    // These descriptors are non-blocking so that ReadInto returns on EAGAIN instead of blocking
    // Pump after poll.
    fcntl(outFd_, F_SETFL, O_NONBLOCK);
    fcntl(errFd_, F_SETFL, O_NONBLOCK);
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
    }
}

// Kills and reaps a child that Finish has not reaped, so no zombie process is left behind.
RunningTool::~RunningTool() {
    if (pid_ > 0 && !finished_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    for (int fd : {in_, outFd_, errFd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void RunningTool::Write(const std::string& text) {
    if (in_ >= 0) {
        // SIGPIPE is ignored for the whole process, so writing to a child that closed its input
        // fails with EPIPE instead of ending the test. The count written is not checked.
        signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] const ssize_t n = write(in_, text.data(), text.size());
    }
}

// Closing the write end gives the child end of file on its standard input.
void RunningTool::CloseInput() {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
}

// A pollfd whose fd is -1 is skipped by poll and gets revents 0, so a closed stream is never read
// again. Hang-up also sets revents, and the read that follows returns 0 and closes that stream.
bool RunningTool::Pump(int timeoutMs) {
    pollfd waits[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) {
        return false;
    }
    poll(waits, 2, timeoutMs);
    if (outFd_ >= 0 && waits[0].revents != 0 && !ReadInto(outFd_, out_)) {
        close(outFd_);
        outFd_ = -1;
    }
    if (errFd_ >= 0 && waits[1].revents != 0 && !ReadInto(errFd_, err_)) {
        close(errFd_);
        errFd_ = -1;
    }
    return true;
}

// For example, with out_ "x ready\n", consumed_ 0 and text "ready\n", the match is at 2 and
// consumed_ becomes 8. Pump waits in 50 ms slices, so the deadline can be passed by up to about 50
// ms.
bool RunningTool::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t at = out_.find(text, consumed_);
        if (at != std::string::npos) {
            consumed_ = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline || !Pump(50)) {
            return false;
        }
    }
}

// SIGINT is sent only to a child that has not been reaped.
void RunningTool::Interrupt() {
    if (pid_ > 0 && !finished_) {
        kill(pid_, SIGINT);
    }
}

ToolResult RunningTool::Finish(std::chrono::milliseconds timeout) {
    // Input is closed first so that a child reading until end of file can finish.
    CloseInput();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Drains until both streams end or the deadline passes.
    while (Pump(50) && std::chrono::steady_clock::now() < deadline) {
    }
    int status = 0;
    // Polls with WNOHANG every 10 ms. After the deadline it sends SIGKILL, and both a kill and a
    // signal death give exitCode_ -1.
    while (!finished_) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            finished_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            finished_ = true;
            exitCode_ = -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Collects output written just before the exit, until both streams report their end.
    while (Pump(0)) {
    }
    return {exitCode_, out_, err_};
}

ToolResult RunTool(const std::vector<std::string>& args, const std::string& input,
                   const Environment& environment) {
    // All input is written before Finish starts reading, and Finish uses its default 60 second
    // timeout.
    RunningTool tool(args, environment);
    tool.Write(input);
    return tool.Finish();
}

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the XXXXXX in place and creates the folder readable by its owner only.
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/keyloomctl-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened inserts nothing, so the result is an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    // Truncates any existing file, and reports no error.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

}  // namespace keyloomctl_test
