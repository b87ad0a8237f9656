// Shell services: special folders and the notification area.
#pragma once

#include "types.h"

#define CSIDL_APPDATA 0x001a

// Shell_NotifyIconW messages.
#define NIM_ADD 0x00000000u
#define NIM_MODIFY 0x00000001u
#define NIM_DELETE 0x00000002u

// Which members of NOTIFYICONDATAW a call carries.
#define NIF_MESSAGE 0x00000001u
#define NIF_ICON 0x00000002u
#define NIF_TIP 0x00000004u
#define NIF_STATE 0x00000008u

#define NIS_HIDDEN 0x00000001u

// The complete record of Windows Vista and later (956 bytes on 32-bit Windows; larger here,
// where handles have 64 bits and wide characters 32).
typedef struct _NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    HICON hBalloonIcon;
} NOTIFYICONDATAW, *PNOTIFYICONDATAW;

extern "C" {
// CSIDL_APPDATA only: $XDG_DATA_HOME, else ~/.local/share. Never creates the folder.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);

// The simulated notification area of this process (see platform/testing/tray.h). Icons are
// known by window and identifier; cbSize must be sizeof(NOTIFYICONDATAW) and the window
// must exist. NIM_ADD fails for an icon that exists, NIM_MODIFY and NIM_DELETE for one that
// does not. The area copies the icon image and the tooltip (up to its terminator, at most
// 127 characters), so the caller may destroy its icon afterwards. A click on a visible icon
// posts uCallbackMessage to the window with the identifier in wParam and the mouse message
// (WM_LBUTTONDOWN, WM_LBUTTONUP, ...) in lParam. NIS_HIDDEN in dwState (with NIF_STATE)
// keeps an icon in the area but out of sight. An icon goes when its window is destroyed.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);
}
