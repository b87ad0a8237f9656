// Two mice driven at once from two threads: neither slows the other down or makes it resend.
#include "ApplyExpectation.h"
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace driver_test {
namespace {

using ::testing::ElementsAreArray;

// Each thread drives only its own device and counter, so two devices race rather than two callers
// of one; a successful ApplyProfile adds 1, so a sum of kRounds means no call failed.
TEST_F(DriverFixture, TwoMiceApplyTheirOwnProfilesAtTheSameTime) {
    rx4820sim::Description description = rx4820sim::Baseline();
    // A little latency keeps both mice waiting for replies at the same time.
    description.replyLatency = std::chrono::microseconds(200);
    rx4820sim::SimulatedMouse& first = Plug(description);
    rx4820sim::SimulatedMouse& second = Plug(description);
    JQOperations* firstDevice = Open(first);
    JQOperations* secondDevice = Open(second);
    ASSERT_NE(firstDevice, nullptr);
    ASSERT_NE(secondDevice, nullptr);

    constexpr int kRounds = 3;
    int firstResults = 0;
    int secondResults = 0;
    std::thread one([&] {
        for (int i = 0; i < kRounds; ++i) {
            firstResults += firstDevice->ApplyProfile(
                R"({"CurrentProfile": 1, "ProfileSet": [{"Enable": 1}, {"Enable": 1}]})");
        }
    });
    std::thread two([&] {
        for (int i = 0; i < kRounds; ++i) {
            secondResults += secondDevice->ApplyProfile(
                R"({"CurrentProfile": 4, "ProfileSet": [{}, {}, {}, {}, {"Enable": 1}]})");
        }
    });
    one.join();
    two.join();
    EXPECT_EQ(firstResults, kRounds);
    EXPECT_EQ(secondResults, kRounds);

    // Each expected block changes just setting 0x0C, with a different value per mouse, so bytes
    // that went to the wrong mouse would show here.
    ApplyExpectation firstExpected;
    firstExpected.Setting(0x0C, {0xC3});
    ApplyExpectation secondExpected;
    secondExpected.Setting(0x0C, {0xD0});
    EXPECT_THAT(first.SettingsBlock(), ElementsAreArray(firstExpected.settingsBlock));
    EXPECT_THAT(second.SettingsBlock(), ElementsAreArray(secondExpected.settingsBlock));
    EXPECT_EQ(first.CurrentProfile(), 1);
    EXPECT_EQ(second.CurrentProfile(), 4);
    // 2 erases, 128 chunks, the levels and the selection per round: nothing was resent.
    EXPECT_EQ(first.Received().size(), 132u * kRounds);
    EXPECT_EQ(second.Received().size(), 132u * kRounds);
}

// The slow mouse's single reply comes 300 ms after its query while the busy device keeps
// exchanging on another thread; a wait ended by the busy mouse's replies would fail or resend, so
// the slow mouse would receive more than one report.
TEST_F(DriverFixture, AReplyForOneMouseNeverEndsAnotherMousesWait) {
    rx4820sim::Description slow = rx4820sim::Baseline();
    slow.replyLatency = std::chrono::milliseconds(300);  // well inside one wait
    rx4820sim::SimulatedMouse& slowMouse = Plug(slow);
    rx4820sim::SimulatedMouse& busyMouse = Plug(rx4820sim::Baseline());
    JQOperations* slowDevice = Open(slowMouse);
    JQOperations* busyDevice = Open(busyMouse);
    ASSERT_NE(slowDevice, nullptr);
    ASSERT_NE(busyDevice, nullptr);

    // The busy mouse answers thousands of queries while the slow one is awaited.
    std::atomic<bool> done{false};
    std::atomic<int> busyFailures{0};
    // done is atomic because the main thread sets it while this loop reads it; each failed query
    // adds one to busyFailures.
    std::thread busy([&] {
        while (!done) {
            int32_t level = 0;
            busyFailures += busyDevice->GetDpiLevel(&level) == 1 ? 0 : 1;
        }
    });
    uint32_t model = 0;
    uint16_t version = 0;
    const int result = slowDevice->GetModelInfo(&model, &version);
    done = true;
    busy.join();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(slowMouse.Received().size(), 1u) << "the slow mouse's wait ended early and it resent";
    EXPECT_EQ(busyFailures.load(), 0);
}

// A thread keeps the mouse reporting while the device is opened, queried and released ten times,
// so every open and release meets reports in flight.
TEST_F(DriverFixture, DevicesOpenAndCloseSafelyWhileTheMouseKeepsReporting) {
    rx4820sim::SimulatedMouse& mouse = Plug(rx4820sim::Baseline());
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        // word is uint16_t and wraps at 65536; the modulo keeps the profile below 5, the level
        // below 8 and the rate below 4.
        for (uint16_t word = 0; !done; ++word) {
            mouse.SendStatusWord(word);
            mouse.ChangeStatus(static_cast<uint8_t>(word % 5), word % 8, word % 4);
        }
    });
    int opened = 0;
    for (int round = 0; round < 10; ++round) {
        JQOperations* device = Open(mouse);
        // A failed open ends the loop instead of calling through null; the final count of ten then
        // shows that failure.
        if (device == nullptr) {
            break;
        }
        ++opened;
        int32_t level = -1;
        EXPECT_EQ(device->GetDpiLevel(&level), 1);
        Release(device);
    }
    done = true;
    reporter.join();
    EXPECT_EQ(opened, 10);
}

}  // namespace
}  // namespace driver_test
