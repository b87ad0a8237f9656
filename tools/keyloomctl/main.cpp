// keyloomctl: a host of the suite's plug-ins for people and scripts.
#include "Commands.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>

namespace {

// SIGINT and SIGTERM only write to this pipe; the commands wait on its other end.
int stopWriteFd = -1;

void RequestStop(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stopWriteFd, &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    int stop[2] = {-1, -1};
    if (pipe2(stop, O_CLOEXEC | O_NONBLOCK) == 0) {
        stopWriteFd = stop[1];
        struct sigaction action {};
        action.sa_handler = &RequestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    // A reader that went away is an ordinary end of output, not a reason to die.
    signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const keyloomctl::Io io{std::cout, std::cerr, STDIN_FILENO, stop[0]};
    return keyloomctl::RunKeyloomctl(args, io);
}
