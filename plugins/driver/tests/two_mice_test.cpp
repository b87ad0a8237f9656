// Two mice driven at once from two threads: neither slows the other down or makes it resend.
#include "ApplyExpectation.h"
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace driver_test {
namespace {

using ::testing::ElementsAreArray;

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

}  // namespace
}  // namespace driver_test
