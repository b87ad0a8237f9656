/*
 * Checks the thread, event and critical-section calls this layer offers: exit codes of threads
 * that return, are terminated or cannot be terminated, refusal of dead handles, auto-reset versus
 * manual-reset events, sharing of named events, and recursive critical sections. Threads start
 * through _beginthreadex, whose result is cast to a HANDLE and then passed to WaitForSingleObject,
 * GetExitCodeThread and CloseHandle. Thread bodies report through their return value, so the exit
 * code is how each test learns what happened inside.
 */
#include <windows.h>
#include <process.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

unsigned __stdcall ReturnArgument(void* argument) {
    // The pointer passed in comes back as the exit code, so an argument of 42 reads as exit code
    // 42.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(argument));
}

unsigned __stdcall SleepForever(void*) {
    for (;;) {
        Sleep(10);
    }
}

// Exit code 1 means the event released this thread within 10 seconds, and 0 means the wait timed
// out or failed.
unsigned __stdcall WaitOnEvent(void* event) {
    return WaitForSingleObject(static_cast<HANDLE>(event), 10000) == WAIT_OBJECT_0 ? 1 : 0;
}

TEST(ThreadsTest, ExitCodeAndIdOfAThreadThatEnded) {
    unsigned id = 0;
    auto thread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &ReturnArgument, reinterpret_cast<void*>(42), 0, &id));
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadsTest, TerminatedThreadReadsTheGivenExitCode) {
    auto thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &SleepForever, nullptr, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    // A 20 ms timeout shows the thread is still running before it is terminated.
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(TerminateThread(thread, 254));
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 254u);
    EXPECT_TRUE(CloseHandle(thread));
}

// Busy without ever reaching a point where cancellation takes effect, until told to stop.
unsigned __stdcall SpinUntilFlag(void* flag) {
    auto* release = static_cast<std::atomic<bool>*>(flag);
    while (!release->load()) {
    }
    return 5;
}

TEST(ThreadsTest, ForcedEndThatCannotTakeEffectIsNotReportedAsDone) {
    std::atomic<bool> release{false};
    auto thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &SpinUntilFlag, &release, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    // Because the loop never reaches a cancellation point, the forced end is refused and reported
    // as a failure.
    EXPECT_FALSE(TerminateThread(thread, 254));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE) << "the thread still runs";
    release = true;
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 5u) << "a thread that returned by itself keeps its own exit code";
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadsTest, ClosedOrUnknownHandlesAreRefused) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(0x12345)));
}

TEST(EventsTest, AutoResetReleasesOneWaiterAndResets) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE first =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &WaitOnEvent, event, 0, nullptr));
    HANDLE second =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &WaitOnEvent, event, 0, nullptr));
    ASSERT_TRUE(SetEvent(event));
    // Exactly one waiter gets through; the second needs a second signal.
    HANDLE released = nullptr;
    // Polls each thread for 1 ms in turn until one of them ends, since the test cannot know which
    // waiter the signal chose.
    while (released == nullptr) {
        if (WaitForSingleObject(first, 1) == WAIT_OBJECT_0) {
            released = first;
        } else if (WaitForSingleObject(second, 1) == WAIT_OBJECT_0) {
            released = second;
        }
    }
    HANDLE other = released == first ? second : first;
    // Fifty milliseconds without a release shows the single signal was used up by the first
    // waiter.
    EXPECT_EQ(WaitForSingleObject(other, 50), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    ASSERT_EQ(WaitForSingleObject(other, 10000), WAIT_OBJECT_0);
    for (HANDLE thread : {first, second}) {
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        EXPECT_EQ(code, 1u);
        CloseHandle(thread);
    }
    // Each signal was taken by one waiter, so the auto-reset event is left unsignalled.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventsTest, ManualResetStaysSignalledUntilReset) {
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    // Waiting does not use up a manual-reset signal, so both zero-timeout waits succeed.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventsTest, SameNameIsOneObjectWithinTheProcess) {
    HANDLE first = CreateEventW(nullptr, FALSE, FALSE, L"keyloom-test-event");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateEventW(nullptr, FALSE, FALSE, L"keyloom-test-event");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Two distinct handles refer to one object: the signal set through first is seen, and used up,
    // through second.
    ASSERT_NE(first, second);
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    HANDLE unnamed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // This leaves the named object signalled, so the unsignalled result after recreating it proves
    // the name now refers to a new object.
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(unnamed, 0), WAIT_TIMEOUT);
    // The name lives while a handle does: closing both makes a fresh, unsignalled object.
    CloseHandle(first);
    CloseHandle(second);
    HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, L"keyloom-test-event");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
    CloseHandle(fresh);
    CloseHandle(unnamed);
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // a second entry by the owner must not deadlock
    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Gives the other thread time to try to enter while the owner still holds one of its two
    // entries.
    Sleep(20);
    EXPECT_FALSE(entered);  // still held once
    LeaveCriticalSection(&section);
    // Only the last Leave frees the section, so the other thread can then enter and finish.
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&section);
}

}  // namespace
