// How long a key takes from the X server to a low-level hook procedure, on a private Xvfb
// where no other client makes the server send anything. The key is sent without waiting for
// any reply, as a keyboard would send it; the reference is one round trip to the same server.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hook_thread.h"
#include "xvfb_server.h"

namespace {

using platform::testing::HookThread;
using platform::testing::SeenEvent;
using platform::testing::XvfbServer;

constexpr unsigned kKeycodeA = 30 + 8;  // evdev code of A, as an X keycode

struct Setup {
    std::unique_ptr<XvfbServer> server;
    Display* sender = nullptr;
    std::string whyNot;
};

Setup& TheSetup() {
    static Setup setup = [] {
        Setup made;
        made.server = XvfbServer::Start(made.whyNot);
        if (made.server) {
            setenv("DISPLAY", made.server->Name().c_str(), 1);
            made.sender = XOpenDisplay(made.server->Name().c_str());
        }
        return made;
    }();
    return setup;
}

bool HasKeyDown(const std::vector<SeenEvent>& events) {
    for (const SeenEvent& event : events) {
        if (event.keyboard && event.message == WM_KEYDOWN) {
            return true;
        }
    }
    return false;
}

void keyDownToHook(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (setup.sender == nullptr) {
        state.SkipWithError(("no Xvfb: " + setup.whyNot).c_str());
        return;
    }
    HookThread hooks;
    if (!hooks.Installed()) {
        state.SkipWithError("hooks did not install");
        return;
    }
    for (auto _ : state) {
        XTestFakeKeyEvent(setup.sender, kKeycodeA, True, CurrentTime);
        XFlush(setup.sender);
        if (!HasKeyDown(hooks.WaitFor(HasKeyDown))) {
            state.SkipWithError("the key never reached the hook");
            return;
        }
        state.PauseTiming();
        XTestFakeKeyEvent(setup.sender, kKeycodeA, False, CurrentTime);
        XSync(setup.sender, False);
        hooks.WaitFor([](const std::vector<SeenEvent>& events) {
            return !events.empty() && events.back().message == WM_KEYUP;
        });
        hooks.Clear();
        state.ResumeTiming();
    }
}

void roundTrip(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (setup.sender == nullptr) {
        state.SkipWithError(("no Xvfb: " + setup.whyNot).c_str());
        return;
    }
    for (auto _ : state) {
        XSync(setup.sender, False);
    }
}

BENCHMARK(roundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(keyDownToHook)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// Prints the key's way to the hook as a multiple of a round trip.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.benchmark_name();
                wallTime[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const double reference = wallTime["roundTrip"];
        if (reference > 0 && wallTime.count("keyDownToHook") != 0) {
            std::printf("key-down to hook: %.1f round trips\n",
                        wallTime["keyDownToHook"] / reference);
        }
    }

private:
    std::map<std::string, double> wallTime;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Setup& setup = TheSetup();
    if (setup.sender != nullptr) {
        XCloseDisplay(setup.sender);
    }
    return 0;
}
