// How long a key takes from the X server to a low-level hook procedure, on a private Xvfb
// where no other client makes the server send anything. The key is sent without waiting for
// any reply, as a keyboard would send it; the reference is one round trip to the same server.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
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

}  // namespace

int main(int argc, char** argv) {
    const int result = bench::RunBenchmarks(
        argc, argv,
        {"Key-down on a quiet display to the hook procedure, in round trips to the server:",
         bench::RatioReport::Clock::kReal,
         {{"key-down to hook", "keyDownToHook", "roundTrip"}}});
    Setup& setup = TheSetup();
    if (setup.sender != nullptr) {
        XCloseDisplay(setup.sender);
    }
    return result;
}
