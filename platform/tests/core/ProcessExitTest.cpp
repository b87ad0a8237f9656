// A process may end while its threads still use the system: a worker that ends by itself
// closes its handle on its way out, a plug-in's thread may be posting or pumping when the
// host returns from main. On Windows the process's tables last until it is gone; here they
// must too, or exit frees them under those threads.
#include <windows.h>
#include <process.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/input.h"

namespace {

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Handles() {
    CloseHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

void NamedEvents() {
    CloseHandle(CreateEventW(nullptr, TRUE, FALSE, L"Local\\keyloom-exit-test"));
}

void Messages() {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void Windows() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PlainProcedure;
    windowClass.lpszClassName = L"keyloom-exit-test";
    RegisterClassW(&windowClass);  // fails harmlessly once registered
    DestroyWindow(CreateWindowExW(0, L"keyloom-exit-test", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr));
}

void Hooks() {
    UnhookWindowsHookEx(SetWindowsHookExW(WH_KEYBOARD_LL, &PassOn, nullptr, 0));
}

// Plain characters, not a std::string: the workload thread reads it while exit destroys the
// test's own static objects.
wchar_t profilePath[256];

void Profiles() {
    wchar_t value[16];
    GetPrivateProfileStringW(L"General", L"Key", L"", value, 16, profilePath);
}

struct Workload {
    const char* name;
    void (*step)();
};

void (*busyStep)() = nullptr;

unsigned __stdcall Busy(void*) {
    for (;;) {
        busyStep();
    }
}

class ProcessExitTest : public testing::TestWithParam<Workload> {};

TEST_P(ProcessExitTest, AThreadBusyWithTheSystemWhileTheProcessExitsLeavesTheExitClean) {
    char folder[] = "/tmp/keyloom-exit-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/profile.ini";
    std::copy(path.begin(), path.end(), profilePath);
    profilePath[path.size()] = L'\0';
    if (FILE* profile = std::fopen(path.c_str(), "w")) {
        std::fputs("[General]\nKey=1\n", profile);
        std::fclose(profile);
    }
    const pid_t child = fork();
    if (child == 0) {
        platform::testing::EnableInjectedInput();
        busyStep = GetParam().step;
        const bool started = _beginthreadex(nullptr, 0, &Busy, nullptr, 0, nullptr) != 0;
        Sleep(20);                   // well under way
        std::exit(started ? 0 : 3);  // the static destructors run while the thread works
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::remove(path.c_str());
    rmdir(folder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", signal "
        << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ProcessExitTest,
    testing::Values(Workload{"Handles", &Handles}, Workload{"NamedEvents", &NamedEvents},
                    Workload{"Messages", &Messages}, Workload{"Windows", &Windows},
                    Workload{"Hooks", &Hooks}, Workload{"Profiles", &Profiles}),
    [](const testing::TestParamInfo<Workload>& info) { return std::string(info.param.name); });

}  // namespace
