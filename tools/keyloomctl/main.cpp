// keyloomctl: a host of the suite's plug-ins for people and scripts.
#include "Commands.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "platform/stop_signals.h"

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the command in its own time; it waits on this.
    const platform::StopSignals stop;
    // A reader that went away is an ordinary end of output, not a reason to die.
    signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const keyloomctl::Io io{std::cout, std::cerr, STDIN_FILENO, stop.fd()};
    return keyloomctl::RunKeyloomctl(args, io);
}
