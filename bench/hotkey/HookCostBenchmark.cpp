// What the hotkey hook costs per key event: ten objects of ten entries each, against a bare
// pass-through hook measured in the same run. Both run on the thread that installs the
// hook, so the platform calls the procedure directly and the figures hold the procedure's
// own work, not a hand-over between threads.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "ZNHotKey.h"
#include "platform/testing/input.h"

namespace {

constexpr int kObjects = 10;
constexpr int kEntriesPerObject = 10;
constexpr DWORD kVkF1 = 0x70;
constexpr char kReference[] = "BM_PassThroughHook";
constexpr char kMeasured[] = "BM_HotKeyHook_10Objects10Entries";

void IgnoreReport(int32_t) {}

LRESULT CALLBACK PassThroughHook(int code, WPARAM message, LPARAM event) {
    return CallNextHookEx(nullptr, code, message, event);
}

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};
struct HotKeyReleaser {
    void operator()(ZNHotKey* hotKey) const { hotKey->Release(); }
};
using HotKeyObject = std::unique_ptr<ZNHotKey, HotKeyReleaser>;

// F1 going down and up by turns: every object has an entry for it among its ten.
void InjectKeyEvents(benchmark::State& state) {
    bool up = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::testing::InjectKey(kVkF1, 0x3B, up));
        up = !up;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PassThroughHook(benchmark::State& state) {
    // Keys are injected; without a display hooks install only with the injection enabled.
    platform::testing::EnableInjectedInput();
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &PassThroughHook, GetModuleHandleW(nullptr), 0);
    if (hook == nullptr) {
        state.SkipWithError("the hook could not be installed");
        return;
    }
    InjectKeyEvents(state);
    UnhookWindowsHookEx(hook);
}

void BM_HotKeyHook(benchmark::State& state) {
    platform::testing::EnableInjectedInput();
    std::unique_ptr<void, LibraryCloser> library(dlopen(HOTKEY_LIBRARY_PATH, RTLD_NOW));
    auto registerExport =
        library == nullptr
            ? nullptr
            : reinterpret_cast<ZNHotKey* (*)(uint32_t)>(dlsym(library.get(), "ZNHotKeyRegister"));
    if (registerExport == nullptr) {
        state.SkipWithError("the hotkey library could not be loaded");
        return;
    }
    {
        std::vector<HotKeyObject> objects;
        for (int object = 0; object < kObjects; ++object) {
            objects.emplace_back(registerExport(0x01000001u));
            for (int entry = 0; entry < kEntriesPerObject; ++entry) {
                objects.back()->AddHotKey(kVkF1 + entry, &IgnoreReport);
            }
        }
        InjectKeyEvents(state);
    }
}

BENCHMARK(BM_PassThroughHook);
BENCHMARK(BM_HotKeyHook)->Name(kMeasured);

}  // namespace

bench::RatioReport bench::ProgramRatios() {
    return {"Cost per key event as a multiple of the pass-through hook's:",
            RatioReport::Clock::kReal,
            {{"hotkey hook, 10 objects of 10 entries", kMeasured, kReference}}};
}
