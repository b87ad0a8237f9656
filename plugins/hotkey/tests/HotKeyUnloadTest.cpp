// Unloading the library takes its keyboard hook out of the process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "HotKeyLibrary.h"
#include "platform/testing/input.h"
#include "platform/testing/message_thread.h"

namespace {

constexpr uint32_t kAnyKey = 0x80000000u;
constexpr DWORD kVkA = 0x41;

[[noreturn]] void Finish(int code, const char* why) {
    if (code != 0) {
        std::fprintf(stderr, "%s\n", why);
    }
    std::_Exit(code);
}

TEST(HotKeyUnloadTest, ReleasedLibraryUnloadsWithoutLeavingItsHook) {
    platform::testing::EnableInjectedInput();
    platform::testing::MessageThread host;
    HotKeyLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    ASSERT_TRUE(HotKeyLibrary::IsMapped()) << "the probe does not see the loaded library";
    ZNHotKey* hotKey = library.Register();
    ASSERT_NE(hotKey, nullptr);
    host.Run([hotKey] { hotKey->AddHotKey(kAnyKey, nullptr); });
    ASSERT_TRUE(platform::testing::InjectKey(kVkA, 0, false));
    host.Run([hotKey] { hotKey->Release(); });
    host.Run([&library] { library.Unload(); });

    EXPECT_FALSE(HotKeyLibrary::IsMapped()) << "the library stayed in the process";
    EXPECT_FALSE(platform::testing::InjectKey(kVkA, 0, true));
}

// The worker is parked in this callback for good, so no code of the unloaded library runs
// again on its thread; the child process ends before anybody could miss it.
std::promise<void> workerParked;
void ParkWorker(int32_t) {
    workerParked.set_value();
    std::promise<void> never;
    never.get_future().wait();
    std::abort();  // unreachable: nobody fulfils the promise
}

void UnloadWithHookInstalled() {
    // The child ends with _Exit, never tearing down.
    auto* host = new platform::testing::MessageThread();
    HotKeyLibrary* library = new HotKeyLibrary();
    if (!library->IsLoaded()) {
        Finish(2, "library not loaded");
    }
    ZNHotKey* hotKey = library->Register();
    host->Run([hotKey] { hotKey->AddHotKey(kAnyKey, &ParkWorker); });
    if (!platform::testing::InjectKey(kVkA, 0, false)) {
        Finish(3, "the any-key entry did not swallow the key");
    }
    if (workerParked.get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        Finish(4, "the worker never reported");
    }
    host->Run([library] { library->Unload(); });
    if (HotKeyLibrary::IsMapped()) {
        Finish(5, "the library stayed in the process");
    }
    // A hook left behind would now run code that is gone.
    if (platform::testing::InjectKey(kVkA, 0, true)) {
        Finish(6, "a hook still swallows keys");
    }
    Finish(0, "");
}

TEST(HotKeyUnloadDeathTest, UnloadingWithEntriesLeftRemovesTheHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::testing::EnableInjectedInput();
    EXPECT_EXIT(UnloadWithHookInstalled(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
