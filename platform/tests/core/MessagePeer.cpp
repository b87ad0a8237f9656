// The other process of the cross-process posting tests: it opens its queue, announces its
// thread id and the registered message id on standard output, then either echoes every
// message it receives back to the parent's thread with wParam + 1, until WM_QUIT arrives,
// or, given "flood N", posts WM_APP messages 0 to N - 1 to the parent as fast as it takes
// them and prints how many it took.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A full queue is waited on for a while, then the flood ends: the parent may have stopped
// taking messages on purpose.
unsigned long Flood(DWORD parent, unsigned long count) {
    using Clock = std::chrono::steady_clock;
    for (unsigned long i = 0; i < count; ++i) {
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
        while (!PostThreadMessageW(parent, WM_APP, i, 0)) {
            if (GetLastError() != ERROR_NOT_ENOUGH_QUOTA || Clock::now() > giveUp) {
                return i;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const bool flood = argc == 4 && std::strcmp(argv[2], "flood") == 0;
    if (argc != 2 && !flood) {
        return 2;
    }
    const auto parent = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    const UINT registered = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
    std::printf("%u %u\n", static_cast<unsigned>(GetCurrentThreadId()), registered);
    std::fflush(stdout);
    if (flood) {
        std::printf("%lu\n", Flood(parent, std::strtoul(argv[3], nullptr, 10)));
        return 0;
    }
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!PostThreadMessageW(parent, msg.message, msg.wParam + 1, msg.lParam)) {
            return 3;
        }
    }
    return static_cast<int>(msg.wParam);
}
