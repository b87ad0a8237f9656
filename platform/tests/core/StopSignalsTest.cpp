// Stop signals become a readable descriptor while caught, and end the process again after.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/stop_signals.h"

namespace {

bool Readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

class StopSignalsTest : public testing::TestWithParam<int> {};

TEST_P(StopSignalsTest, IsARequestWhileCaughtAndEndsTheProcessAgainAfter) {
    // In a child: the signal is raised for real, and its default action must not end the
    // test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            const platform::StopSignals stop;
            if (stop.fd() < 0 || Readable(stop.fd())) {
                _exit(2);
            }
            const platform::StopSignals second;  // signals are the process's: one at a time
            if (second.fd() >= 0) {
                _exit(3);
            }
            raise(GetParam());
            raise(GetParam());
            if (!Readable(stop.fd())) {
                _exit(4);
            }
        }
        raise(GetParam());  // the previous handler, the default one, is back
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam());
}

TEST_P(StopSignalsTest, OneIgnoredAtTheStartStaysIgnored) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(GetParam(), SIG_IGN);  // as nohup leaves SIGHUP, or a shell a background job
        {
            const platform::StopSignals stop;
            raise(GetParam());
            if (stop.fd() < 0 || Readable(stop.fd())) {
                _exit(2);
            }
        }
        raise(GetParam());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalsTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
