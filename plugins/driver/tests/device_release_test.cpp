// Releasing a device while its worker is inside the host's event callback: the release
// waits the callback out, and nothing the callback is using goes away under it.
#include "DriverFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace driver_test {
namespace {

using Clock = std::chrono::steady_clock;
using rx4820sim::Fault;

bool WaitUntil(const std::atomic<bool>& flag) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!flag && Clock::now() < deadline) {
        std::this_thread::yield();
    }
    return flag;
}

// On its first event, asks the device for its DPI level: a locked operation whose exchange
// is under way when the test releases the device.
struct AskingHost {
    static void Callback(void* context, uint32_t, int32_t) {
        auto* self = static_cast<AskingHost*>(context);
        if (self->entered.exchange(true)) {
            return;
        }
        int32_t level = -1;
        self->result = self->device->GetDpiLevel(&level);
        self->level = level;
    }

    JQOperations* device = nullptr;
    std::atomic<bool> entered{false};
    std::atomic<int> result{-1};
    std::atomic<int32_t> level{-1};
};

TEST_F(DriverFixture, ReleaseWhileTheCallbackTalksToTheMouseLetsThatCallFinish) {
    rx4820sim::Description description = rx4820sim::Baseline();
    // The callback's status exchange is still waiting for its reply when the release begins.
    description.faults = {Fault::LateReply(0x20, std::chrono::milliseconds(400))};
    Connect(description);
    AskingHost host;
    host.device = device_;
    ASSERT_EQ(device_->SetEventCallback(&AskingHost::Callback, &host), 1);

    mouse_->ChangeStatus(2, 5, 3);
    ASSERT_TRUE(WaitUntil(host.entered));
    ASSERT_TRUE(mouse_->WaitForReceived(1, std::chrono::seconds(10)));
    Release(device_);

    EXPECT_EQ(host.result, 1) << "the connection went while the call still used it";
    EXPECT_EQ(host.level, 5);
}

// Busy in the callback past the stop time, nowhere a forced end could take effect.
struct SpinningHost {
    static void Callback(void* context, uint32_t, int32_t) {
        auto* self = static_cast<SpinningHost*>(context);
        if (self->entered) {
            return;
        }
        self->until = Clock::now() + std::chrono::milliseconds(3000);
        self->entered = true;
        while (Clock::now() < self->until.load()) {
        }
        self->finished = true;
    }

    std::atomic<Clock::time_point> until{};
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
};

TEST_F(DriverFixture, ReleaseNeverReturnsWhileACallbackBusyPastTheStopTimeRuns) {
    Connect();
    SpinningHost host;
    ASSERT_EQ(device_->SetEventCallback(&SpinningHost::Callback, &host), 1);
    mouse_->ChangeStatus(2, 5, 3);
    ASSERT_TRUE(WaitUntil(host.entered));
    // After the callback the worker clears the event's flag in the object; the sanitizer
    // builds see it when the object is gone by then.
    Release(device_);
    if (!host.finished) {
        // Returned before the callback ended: only right if the worker was really ended.
        std::this_thread::sleep_until(host.until.load() + std::chrono::milliseconds(500));
        EXPECT_FALSE(host.finished) << "ReleaseDevice returned while the callback ran";
    }
}

}  // namespace
}  // namespace driver_test
