// What a panel waits for: from its menu request (AboutToShow) to the layout it can show, and
// from a "clicked" event to the program's window procedure, against a bare round trip (Ping)
// to the same item, on the same private bus, in the same run.
#include "RatioReporter.h"
#include <benchmark/benchmark.h>
#include <platform/testing/tray.h>
#include <windows.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "PrivateSessionBus.h"
#include "TestPanel.h"

namespace {

// The icon's callback message; the procedure opens the menu when it arrives with WM_RBUTTONUP in
// the low word of lParam.
constexpr UINT kCallback = WM_USER + 1;
// The first device item's command id; the next two device items use 257 and 258.
constexpr UINT kCommand = 256;

// Counts WM_COMMAND messages seen on the host thread, under the mutex, so the benchmark thread can
// wait for a click to land.
struct Commands {
    std::mutex mutex;
    std::condition_variable arrived;
    unsigned count = 0;
};

// A function-local static shared by the window procedure and ClickedToWindowProcedure; the count
// is never reset, so a waiter compares against the value it read before its click.
Commands& TheCommands() {
    static Commands commands;
    return commands;
}

// A menu of the tray's shape: three devices, a separator, two languages, exit.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallback && LOWORD(lParam) == WM_RBUTTONUP) {
        HMENU menu = CreatePopupMenu();
        HMENU languages = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kCommand, L"RX-4820\uFF1A7");
        AppendMenuW(menu, MF_STRING, kCommand + 1, L"RX-4820\uFF1A8");
        AppendMenuW(menu, MF_STRING, kCommand + 2, L"9");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(languages, MF_STRING, 16, L"Chinese (Simplified)");
        AppendMenuW(languages, MF_STRING | MF_CHECKED, 17, L"English");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(languages), L"Language");
        AppendMenuW(menu, MF_STRING, 2, L"Exit");
        // With flags 0 the call returns only once the menu is dismissed or a command is chosen;
        // DestroyMenu then also destroys the Language submenu attached to it.
        TrackPopupMenu(menu, 0, 0, 0, 0, window, nullptr);
        DestroyMenu(menu);
    } else if (message == WM_COMMAND) {
        std::lock_guard<std::mutex> lock(TheCommands().mutex);
        ++TheCommands().count;
        TheCommands().arrived.notify_all();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A private bus, a host thread pumping messages with the icon's window, and a panel.
class Desktop {
public:
    Desktop() {
        // The promise carries the item's bus name from the host thread to the constructor, or an
        // empty string when the icon could not be added.
        std::promise<std::string> name;
        auto named = name.get_future();
        host_ = std::thread([&] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"bench.tray";
            RegisterClassW(&windowClass);
            const HWND window =
                CreateWindowExW(0, L"bench.tray", L"bench", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
            NOTIFYICONDATAW data{};
            data.cbSize = sizeof data;
            data.hWnd = window;
            data.uFlags = NIF_MESSAGE | NIF_TIP;
            data.uCallbackMessage = kCallback;
            // Stored before the promise is set, so by the time the constructor returns, the
            // destructor has a thread to post WM_QUIT to.
            threadId_ = GetCurrentThreadId();
            if (Shell_NotifyIconW(NIM_ADD, &data) == FALSE) {
                name.set_value({});
                return;
            }
            // The first listed icon's bus name; at(0) throws if the list is empty.
            name.set_value(platform::testing::NotificationIcons().at(0).busName);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                DispatchMessageW(&msg);
            }
            DestroyWindow(window);
        });
        const std::string service = named.get();
        // Without a name there is no panel, Panel returns null, and every benchmark skips with an
        // error.
        if (!service.empty()) {
            panel_ = std::make_unique<TestPanel>(service);
        }
    }
    ~Desktop() {
        // The panel goes first while the host still pumps; WM_QUIT then ends the GetMessageW loop,
        // so join can return.
        panel_.reset();
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        host_.join();
    }
    TestPanel* Panel() { return panel_ && panel_->Connected() ? panel_.get() : nullptr; }

private:
    PrivateSessionBus bus_;
    std::thread host_;
    DWORD threadId_ = 0;
    std::unique_ptr<TestPanel> panel_;
};

void BareRoundTrip(benchmark::State& state) {
    Desktop desktop;
    TestPanel* panel = desktop.Panel();
    if (panel == nullptr) {
        state.SkipWithError("no item on the bus");
        return;
    }
    // The baseline every ratio divides by: one round trip to the item and nothing more.
    for (auto _ : state) {
        panel->Ping();
    }
}
BENCHMARK(BareRoundTrip)->Unit(benchmark::kMicrosecond);

void MenuRequestToLayout(benchmark::State& state) {
    Desktop desktop;
    TestPanel* panel = desktop.Panel();
    if (panel == nullptr) {
        state.SkipWithError("no item on the bus");
        return;
    }
    for (auto _ : state) {
        // The reply comes once the program has shown its menu; then the panel fetches it.
        if (!panel->AboutToShow(0)) {
            state.SkipWithError("the menu was not refreshed");
            return;
        }
        benchmark::DoNotOptimize(panel->Layout());
        // Closing the menu is kept out of the measured time; it makes each iteration start with
        // the menu closed.
        state.PauseTiming();
        panel->Event(0, "closed");
        state.ResumeTiming();
    }
}
BENCHMARK(MenuRequestToLayout)->Unit(benchmark::kMicrosecond);

void ClickedToWindowProcedure(benchmark::State& state) {
    Desktop desktop;
    TestPanel* panel = desktop.Panel();
    if (panel == nullptr || !panel->AboutToShow(0)) {
        state.SkipWithError("no menu on the bus");
        return;
    }
    // Points into menu, which must stay alive for the whole loop.
    const PanelMenuItem* device = nullptr;
    const PanelMenuItem menu = panel->Layout();
    // The literal is split because a hex escape takes in every following hex digit; without the
    // split, the 7 would become part of the last escape.
    device = TestPanel::Find(menu,
                             "RX-4820\xEF\xBC\x9A"
                             "7");
    if (device == nullptr) {
        state.SkipWithError("no device item");
        return;
    }
    Commands& commands = TheCommands();
    for (auto _ : state) {
        unsigned before;
        {
            std::lock_guard<std::mutex> lock(commands.mutex);
            // The count is read under the lock before the click, so a command that arrives before
            // the wait starts still counts.
            before = commands.count;
        }
        panel->Event(device->id, "clicked");
        std::unique_lock<std::mutex> lock(commands.mutex);
        // The predicate covers spurious wakeups and a notification sent before the wait began; the
        // 10 s limit turns a lost click into a skip instead of a hang.
        if (!commands.arrived.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return commands.count > before; })) {
            state.SkipWithError("the command did not arrive");
            return;
        }
    }
}
BENCHMARK(ClickedToWindowProcedure)->Unit(benchmark::kMicrosecond);

}  // namespace

// Wall time, because the benchmarked thread mostly waits on the bus and the host thread, which its
// own CPU time would not count. Both ratios use the default cost reading, so a figure of 3 means
// three bare round trips.
bench::RatioReport bench::ProgramRatios() {
    return {
        "Time as a multiple of a bare round trip to the item on the same bus:",
        RatioReport::Clock::kReal,
        {{"panel's menu request to the layout it shows", "MenuRequestToLayout", "BareRoundTrip"},
         {"\"clicked\" event to the window procedure", "ClickedToWindowProcedure",
          "BareRoundTrip"}}};
}
