// The reader's loop over a system device, fed the results hidapi's read can have.
#include "hid_read_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::hid::ReadAttempt;
using platform::hid::ReadUntilReport;

struct LoopCase {
    const char* name;
    std::vector<ReadAttempt> reads;  // what the successive reads return
    long expected;
    std::size_t readsMade;
    friend void PrintTo(const LoopCase& value, std::ostream* out) { *out << value.name; }
};

class HidReadLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(HidReadLoopTest, EndsOnlyWithAReportOrAGoneDevice) {
    const LoopCase& c = GetParam();
    std::atomic<bool> cancelled{false};
    std::size_t made = 0;
    const long result = ReadUntilReport(
        [&] {
            // Past the scripted reads the device is gone, so a wrong loop cannot spin.
            return made < c.reads.size() ? c.reads[made++] : (++made, ReadAttempt{-1, EIO});
        },
        cancelled);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(made, c.readsMade);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, HidReadLoopTest,
    ::testing::Values(
        LoopCase{"Report", {{8, 0}}, 8, 1},
        LoopCase{"NothingYetThenAReport", {{0, 0}, {0, 0}, {8, 0}}, 8, 3},
        LoopCase{"InterruptedThenAReport", {{-1, EINTR}, {8, 0}}, 8, 2},
        LoopCase{"InterruptedTwiceThenAReport", {{-1, EINTR}, {0, 0}, {-1, EINTR}, {9, 0}}, 9, 4},
        LoopCase{"DeviceGone", {{-1, EIO}, {8, 0}}, -1, 1},
        LoopCase{"HangUpWithoutErrno", {{-1, 0}, {8, 0}}, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HidReadLoopCancelTest, CancelEndsTheLoopWithoutAnotherRead) {
    std::atomic<bool> cancelled{false};
    int made = 0;
    const long result = ReadUntilReport(
        [&] {
            ++made;
            cancelled = true;  // as CancelRead from another thread during this read
            return ReadAttempt{0, 0};
        },
        cancelled);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(made, 1);
}

}  // namespace
