// The other process of the cross-process posting test: it opens its queue, announces its
// thread id and the registered message id on standard output, then echoes every message
// it receives back to the parent's thread with wParam + 1, until WM_QUIT arrives.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const auto parent = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    const UINT registered = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
    std::printf("%u %u\n", static_cast<unsigned>(GetCurrentThreadId()), registered);
    std::fflush(stdout);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!PostThreadMessageW(parent, msg.message, msg.wParam + 1, msg.lParam)) {
            return 3;
        }
    }
    return static_cast<int>(msg.wParam);
}
