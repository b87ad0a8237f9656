/*
 * Starts Xvfb as a child process and learns its display number through -displayfd: the child
 * writes the number and a newline to a pipe it inherits as descriptor 3. That number, prefixed
 * with a colon, becomes the server's name. A missing binary, a failed pipe or spawn, or a server
 * that never reports gives null with the reason in whyNot. A server that never reports is killed
 * and reaped first. The destructor stops the child with SIGTERM and Kill uses SIGKILL; both wait
 * for the child to end.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

extern char** environ;

namespace platform::testing {
namespace {

// Xvfb writes its display number once it accepts connections; a loaded machine may take
// a while.
constexpr int kStartTimeoutMs = 20000;

// Tries each colon-separated PATH folder in order and returns the first executable match, or an
// empty string when none matches; an unset PATH is searched as "/usr/bin:/bin".
std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Retries when a signal interrupts waitpid, so the child is collected and not left as a zombie.
void Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::Start(std::string& whyNot,
                                              const std::vector<std::string>& extraArguments) {
    const std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
        whyNot = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        whyNot = "no pipe for -displayfd";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the pipe's write end as descriptor 3, the only one it inherits.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -terminate: the server ends with its last client, so a test process that dies
    // without cleaning up leaves no server behind.
    std::vector<std::string> args = {xvfb,      "-displayfd", "3",           "-nolisten", "tcp",
                                     "-screen", "0",          "1280x800x24", "-terminate"};
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or a child that exits without reporting
    // would never produce end of file on the read side.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        whyNot = "Xvfb could not be started";
        return nullptr;
    }

    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    // Stops at the first newline, or when poll times out or fails, or when read reports end of
    // file or an error.
    while (number.find('\n') == std::string::npos && poll(&readable, 1, kStartTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        Reap(pid);
        whyNot = "Xvfb did not report its display";
        return nullptr;
    }
    // Drops the newline and anything after it, so "12\n" becomes the name ":12".
    number.erase(number.find('\n'));
    return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        Reap(pid_);
    }
}

void XvfbServer::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Reap(pid_);
        // Zeroing the pid keeps the destructor from signalling a process that has already been
        // reaped.
        pid_ = 0;
    }
}

}  // namespace platform::testing
