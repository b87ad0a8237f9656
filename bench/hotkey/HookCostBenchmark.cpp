// What the hotkey hook costs per key event: ten objects of ten entries each, against a bare
// pass-through hook measured in the same run. Both run on the thread that installs the
// hook, so the platform calls the procedure directly and the figures hold the procedure's
// own work, not a hand-over between threads.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &PassThroughHook, GetModuleHandleW(nullptr), 0);
    if (hook == nullptr) {
        state.SkipWithError("the hook could not be installed");
        return;
    }
    InjectKeyEvents(state);
    UnhookWindowsHookEx(hook);
}

void BM_HotKeyHook(benchmark::State& state) {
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

// Prints the cost of the hotkey hook as a multiple of the pass-through hook's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                timePerEvent[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto reference = timePerEvent.find(kReference);
        const auto measured = timePerEvent.find(kMeasured);
        if (reference != timePerEvent.end() && measured != timePerEvent.end() &&
            reference->second > 0) {
            std::printf("hotkey hook per key event: %.2f times the pass-through hook\n",
                        measured->second / reference->second);
        }
    }

private:
    std::map<std::string, double> timePerEvent;
};

}  // namespace

int main(int argc, char** argv) {
    // Keys are injected; hooks install without a display only with the injection enabled.
    platform::testing::EnableInjectedInput();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
