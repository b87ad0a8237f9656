// Thread message queues and registered messages.
#pragma once

#include "types.h"

#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_COMMAND 0x0111u
#define WM_TIMER 0x0113u
#define WM_USER 0x0400u
#define WM_APP 0x8000u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

extern "C" {
// A thread's queue exists from its first call to GetMessageW, PeekMessageW,
// SetWindowsHookExW or CreateWindowExW. A post to a thread of another process travels over
// a datagram socket named after the thread id; it never blocks and fails when no thread of
// that id has a queue.
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Serves low-level hooks of this thread while it waits. Returns 0 on WM_QUIT.
BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; thread messages (hwnd null) go nowhere.
LRESULT DispatchMessageW(const MSG* msg);
// The same id, 0xC000 to 0xFFFF, in every process for the same name (letter case ignored).
UINT RegisterWindowMessageW(LPCWSTR name);
}
