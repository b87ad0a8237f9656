// Ordinary entries through the loaded library: a real hook, a pumping host thread and the
// objects' report workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "HotKeyHostTest.h"
#include "platform/testing/input.h"

namespace hotkey_test {
namespace {

constexpr uint32_t kPressed = hotkey::PressedFlag;

TEST(HotKeyRegisterTest, AcceptsOnlyVersionsOfTheSameInterface) {
    HotKeyLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    const struct {
        uint32_t version;
        bool accepted;
    } cases[] = {
        {0x01000001, true},  {0x01000000, true},  {0x010000FF, true},
        {0x01000101, false}, {0x02000001, false}, {0x00000001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "version 0x" << c.version);
        ZNHotKey* hotKey = library.Register(c.version);
        EXPECT_EQ(hotKey != nullptr, c.accepted);
        if (hotKey != nullptr) {
            EXPECT_EQ(hotKey->Release(), 0);
        }
    }
}

TEST_F(HotKeyHostTest, HeldKeyIsReportedOncePerPress) {
    ZNHotKey* hotKey = NewObject();
    Add(hotKey, kVkF1, 0);
    Add(hotKey, kVkF2, 1);  // marker

    EXPECT_FALSE(Press(kVkF1)) << "F1 must still reach the focused application";
    ASSERT_TRUE(Log(0).WaitForCount(1));
    for (int repeat = 0; repeat < 3; ++repeat) {
        EXPECT_FALSE(Press(kVkF1));
    }
    EXPECT_FALSE(Lift(kVkF1));
    ASSERT_TRUE(Fence(1, kVkF2));
    EXPECT_EQ(Log(0).Codes(), (Codes{kPressed | 0x70})) << "auto-repeat or release reported";

    EXPECT_FALSE(Press(kVkF1));
    ASSERT_TRUE(Log(0).WaitForCount(2));
    EXPECT_FALSE(Lift(kVkF1));
    ASSERT_TRUE(Fence(1, kVkF2));
    EXPECT_EQ(Log(0).Codes(), (Codes{kPressed | 0x70, kPressed | 0x70}));
}

// Holds an object's report pass (and with it the object's lock) until opened.
class PassGate {
public:
    static void Callback(int32_t) { instance.Hold(); }

    static bool WaitUntilHeld() {
        std::unique_lock<std::mutex> guard(instance.mutex);
        return instance.changed.wait_for(guard, std::chrono::seconds(10),
                                         [] { return instance.held; });
    }

    static void Open() {
        {
            std::lock_guard<std::mutex> guard(instance.mutex);
            instance.open = true;
        }
        instance.changed.notify_all();
    }

private:
    void Hold() {
        std::unique_lock<std::mutex> guard(mutex);
        held = true;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
    }

    static PassGate instance;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool open = false;
};

PassGate PassGate::instance;

TEST_F(HotKeyHostTest, KeyTappedBetweenPassesIsReportedReleased) {
    ZNHotKey* hotKey = NewObject();
    Add(hotKey, kVkF1, 0);
    AddCallback(hotKey, kVkF3, &PassGate::Callback);

    // Stop the worker inside a pass, queue the tap behind the object's lock, then let the
    // pass end: the tap lands right after it, a whole interval before the next one.
    Press(kVkF3);
    ASSERT_TRUE(PassGate::WaitUntilHeld());
    host.Post([] {
        platform::testing::InjectKey(kVkF1, 0, false);
        platform::testing::InjectKey(kVkF1, 0, true);
    });
    PassGate::Open();

    ASSERT_TRUE(Log(0).WaitForCount(1));
    EXPECT_EQ(Log(0).Codes(), (Codes{0x70}));
    Lift(kVkF3);
}

// A callback that keeps its object's report pass busy past the stop time, without a single
// point where the pass could be ended by force.
class SpinningCallback {
public:
    using Clock = std::chrono::steady_clock;

    static void Callback(int32_t) {
        until = Clock::now() + std::chrono::milliseconds(3000);
        entered = true;
        while (Clock::now() < until.load()) {
        }
        finished = true;
    }

    static bool WaitUntilEntered() {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!entered && Clock::now() < deadline) {
            std::this_thread::yield();
        }
        return entered;
    }

    static std::atomic<Clock::time_point> until;
    static std::atomic<bool> entered;
    static std::atomic<bool> finished;
};

std::atomic<SpinningCallback::Clock::time_point> SpinningCallback::until{};
std::atomic<bool> SpinningCallback::entered{false};
std::atomic<bool> SpinningCallback::finished{false};

TEST_F(HotKeyHostTest, ReleaseNeverReturnsWhileACallbackBusyPastTheStopTimeRuns) {
    ZNHotKey* hotKey = NewObject();
    AddCallback(hotKey, kVkF3, &SpinningCallback::Callback);
    Press(kVkF3);
    ASSERT_TRUE(SpinningCallback::WaitUntilEntered());
    // After the callback the pass goes on in the object; the sanitizer builds see it when the
    // object is gone by then.
    ReleaseObject(hotKey);
    if (!SpinningCallback::finished) {
        // Returned before the callback ended: only right if the worker was really ended.
        std::this_thread::sleep_until(SpinningCallback::until.load() +
                                      std::chrono::milliseconds(500));
        EXPECT_FALSE(SpinningCallback::finished) << "Release returned while the callback ran";
    }
    Lift(kVkF3);
}

TEST_F(HotKeyHostTest, ModifierEntryReportsItsOwnKeyWhateverElseIsHeld) {
    ZNHotKey* hotKey = NewObject();
    Add(hotKey, 0x0200, 0);  // left Shift
    Add(hotKey, kVkF2, 1);   // marker

    EXPECT_FALSE(Press(kVkRightShift));
    EXPECT_FALSE(Lift(kVkRightShift));
    ASSERT_TRUE(Fence(1, kVkF2));
    EXPECT_TRUE(Log(0).Codes().empty()) << "right Shift taken for left Shift";

    EXPECT_FALSE(Press(kVkLeftShift));
    ASSERT_TRUE(Log(0).WaitForCount(1));
    EXPECT_FALSE(Lift(kVkLeftShift));

    Press(kVkLeftCtrl);
    Press(kVkLeftShift);
    ASSERT_TRUE(Log(0).WaitForCount(2));
    Lift(kVkLeftShift);
    Lift(kVkLeftCtrl);
    EXPECT_EQ(Log(0).Codes(), (Codes{kPressed | 0x0200, kPressed | 0x0200}));
}

TEST_F(HotKeyHostTest, EveryObjectWithTheKeyGetsItsReport) {
    ZNHotKey* first = NewObject();
    ZNHotKey* second = NewObject();
    Add(first, kVkF1, 0);
    Add(second, kVkF1, 1);

    Press(kVkF1);
    ASSERT_TRUE(Log(0).WaitForCount(1));
    ASSERT_TRUE(Log(1).WaitForCount(1));
    Lift(kVkF1);
    EXPECT_EQ(Log(0).Codes(), (Codes{kPressed | 0x70}));
    EXPECT_EQ(Log(1).Codes(), (Codes{kPressed | 0x70}));
}

TEST_F(HotKeyHostTest, ObjectsAfterASwallowingOneStillSeeTheKey) {
    ZNHotKey* capturing = NewObject();
    ZNHotKey* watching = NewObject();
    Add(capturing, hotkey::AnyKeyFlag, 0);
    Add(watching, kVkF1, 1);

    EXPECT_TRUE(Press(kVkF1));
    ASSERT_TRUE(Log(0).WaitForCount(1));
    ASSERT_TRUE(Log(1).WaitForCount(1));
    EXPECT_TRUE(Lift(kVkF1));
    EXPECT_EQ(Log(0).Codes(), (Codes{hotkey::AnyKeyFlag | kPressed | 0x70}));
    EXPECT_EQ(Log(1).Codes(), (Codes{kPressed | 0x70}));
}

TEST_F(HotKeyHostTest, EntryWithoutCallbackDoesNotStopThePass) {
    ZNHotKey* hotKey = NewObject();
    AddCallback(hotKey, kVkF1, nullptr);
    Add(hotKey, kVkF2, 1);

    Press(kVkF1);
    Lift(kVkF1);
    EXPECT_TRUE(Fence(1, kVkF2));
}

}  // namespace
}  // namespace hotkey_test
