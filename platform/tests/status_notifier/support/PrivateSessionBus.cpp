/*
 * Starts a dbus-daemon of the test's own and points DBUS_SESSION_BUS_ADDRESS at it for as long as
 * the object lives. The constructor saves any former address and makes a fresh temporary folder.
 * It then spawns the daemon to listen on a socket in that folder, with its stdout piped back, and
 * takes the first line printed within ten seconds as the address. Any failing step returns early
 * with the address empty, so Running() reports false and the variable is never set. The destructor
 * stops and reaps the daemon, restores or unsets the variable, and deletes the folder.
 */
#include "PrivateSessionBus.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kStartTimeoutMs = 10000;

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (const char* former = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        hadAddress_ = true;
        formerAddress_ = former;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "keyloom-bus-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, zero-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return;
    }
    folder_ = buffer.data();
    int output[2];
    if (pipe(output) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end and its copy of the read end is closed;
    // --print-address=1 then writes the address into the pipe.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string listen = "--address=unix:path=" + folder_ + "/bus";
    std::vector<std::string> arguments = {"dbus-daemon", "--session",         "--nofork",
                                          "--nopidfile", "--print-address=1", listen};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int spawned =
        posix_spawnp(&daemon_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that a daemon which exits makes read return 0 instead of
    // leaving the loop waiting.
    close(output[1]);
    if (spawned != 0) {
        daemon_ = -1;
        close(output[0]);
        return;
    }
    // The daemon prints its address once it listens.
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output[0], POLLIN, 0};
        // Polls in 100 ms steps; the loop ends on a newline, on end of file or a read error, or at
        // the deadline.
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char chunk[256];
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        line.append(chunk, static_cast<size_t>(got));
    }
    close(output[0]);
    if (line.find('\n') == std::string::npos) {
        return;
    }
    address_ = line.substr(0, line.find('\n'));
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_ > 0) {
        kill(daemon_, SIGTERM);
        int status = 0;
        waitpid(daemon_, &status, 0);
    }
    if (hadAddress_) {
        setenv("DBUS_SESSION_BUS_ADDRESS", formerAddress_.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}
