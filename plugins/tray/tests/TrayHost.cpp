#include "TrayHost.h"

#include <gtest/gtest.h>
#include <platform/testing/tray.h>

#include <chrono>
#include <future>
#include <memory>

#include "PluginLibrary.h"

namespace {

constexpr UINT kRunWork = WM_APP + 1;
constexpr auto kHostTimeout = std::chrono::seconds(30);

struct Work {
    std::function<void()> function;
    std::promise<void> done;
};

}  // namespace

TrayHost::TrayHost() {
    // Loaded once per process and never unloaded: the window class the library registers
    // points into it.
    static const auto* library = new plugin_testing::PluginLibrary(TRAY_LIBRARY_PATH);
    if (!library->IsLoaded()) {
        ADD_FAILURE() << "cannot load " << TRAY_LIBRARY_PATH << ": " << library->Error();
        return;
    }
    register_ = library->Export<ZNSTrayRegisterFunction>("ZNSTrayRegister");
    EXPECT_NE(register_, nullptr) << "ZNSTrayRegister is not exported";

    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    thread_ = std::thread([this, &started] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
        started.set_value(GetCurrentThreadId());
        Pump();
    });
    threadId_ = id.get();
}

TrayHost::~TrayHost() {
    if (thread_.joinable()) {
        // A menu left open (by a test that stopped midway) holds the thread in the menu's
        // loop on Windows, where a thread message such as WM_QUIT would be lost.
        platform::testing::DismissPopupMenu();
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
}

void TrayHost::Run(const std::function<void()>& work) {
    // Shared with the host thread, so a timed-out call leaves nothing dangling.
    auto shared = std::make_shared<Work>();
    shared->function = work;
    std::future<void> done = shared->done.get_future();
    auto* message = new std::shared_ptr<Work>(shared);
    if (!PostThreadMessageW(threadId_, kRunWork, 0, reinterpret_cast<LPARAM>(message))) {
        delete message;
        ADD_FAILURE() << "the host thread has no queue";
        return;
    }
    if (done.wait_for(kHostTimeout) != std::future_status::ready) {
        ADD_FAILURE() << "the host thread did not run the call";
        return;
    }
    done.get();
}

void TrayHost::Pump() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kRunWork) {
            std::unique_ptr<std::shared_ptr<Work>> work(
                reinterpret_cast<std::shared_ptr<Work>*>(msg.lParam));
            (*work)->function();
            (*work)->done.set_value();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
