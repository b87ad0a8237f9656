// What a command talks to: its output streams, the descriptor it reads commands from and
// the descriptor that tells it to stop (SIGINT in the program, a pipe in the tests).
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

namespace keyloomctl {

struct Io {
    std::ostream& out;
    std::ostream& err;
    int inputFd = 0;
    // Readable (or closed) once the command should end; -1 when nothing asks it to.
    int stopFd = -1;
};

// Exit codes of the program.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A failure a person should read about: the message goes to the error stream, the code
// becomes the exit code.
class CommandError : public std::runtime_error {
public:
    CommandError(int exitCode, const std::string& message)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

inline CommandError Failed(const std::string& message) {
    return CommandError(kExitFailed, message);
}
inline CommandError Usage(const std::string& message) {
    return CommandError(kExitUsage, message);
}

}  // namespace keyloomctl
