// Windows, window classes, icons, cursors, popup menus and the foreground window.
#pragma once

#include "types.h"

typedef void* HGDIOBJ;

typedef LRESULT(CALLBACK* WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// Class styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_EX_TOOLWINDOW 0x00000080u
#define CW_USEDEFAULT ((int)0x80000000)

// Window messages a procedure receives from this layer (the rest are in messages.h).
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u

// Predefined icons and cursors (LoadIconW / LoadCursorW with a null module).
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_SHIELD MAKEINTRESOURCEW(32518)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
#define IDC_ARROW MAKEINTRESOURCEW(32512)

// LoadImageW.
#define IMAGE_BITMAP 0u
#define IMAGE_ICON 1u
#define IMAGE_CURSOR 2u
#define LR_DEFAULTCOLOR 0x00000000u
#define LR_LOADFROMFILE 0x00000010u
#define LR_DEFAULTSIZE 0x00000040u

// Stock objects.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4

// Menu items.
#define MF_STRING 0x00000000u
#define MF_ENABLED 0x00000000u
#define MF_UNCHECKED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_BITMAP 0x00000004u
#define MF_CHECKED 0x00000008u
#define MF_POPUP 0x00000010u
#define MF_OWNERDRAW 0x00000100u
#define MF_SEPARATOR 0x00000800u

// TrackPopupMenu; the zero flags are the defaults (left-aligned, top-aligned, left button).
#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))

typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

typedef struct tagCREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

extern "C" {
// Classes are known by name (letter case ignored) and instance. A second registration of
// the same pair fails with ERROR_CLASS_ALREADY_EXISTS. Extra class or window bytes and
// class menus are not supported (the call fails).
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Fails while a window of the class exists.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Windows are never drawn: they exist to receive messages. A window belongs to the calling
// thread, which must pump messages; it sends WM_NCCREATE and WM_CREATE before returning
// (FALSE or -1 from them destroys the window and fails). Child windows are not supported.
// A thread's windows are destroyed when it ends.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Only the owning thread may destroy a window: it receives WM_DESTROY and WM_NCDESTROY.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// WM_NCCREATE gives TRUE, WM_CLOSE destroys the window, everything else gives 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues the message for the window's thread; it arrives through GetMessageW/PeekMessageW
// and DispatchMessageW.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once on the owning thread, or waits while that thread runs
// it inside its message pump. 0 for an unknown window.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// With a null module only the predefined identifiers (IDI_*, IDC_*) are known; the handles
// are shared and DestroyIcon leaves them alone. Resources of modules are not supported.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// IMAGE_ICON with LR_LOADFROMFILE and a null module only: reads an .ico file and picks the
// image nearest to width x height (0 for the image's own size; 32 x 32 when the file holds
// several). A missing or malformed file gives null.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
BOOL DestroyIcon(HICON icon);
HGDIOBJ GetStockObject(int object);

HMENU CreateMenu();
HMENU CreatePopupMenu();
// MF_STRING, MF_SEPARATOR and MF_POPUP items (the item id is then the submenu, which the
// menu owns from now on), with MF_CHECKED, MF_GRAYED and MF_DISABLED.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem);
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
// Shows the menu for the owner window and returns without waiting for the user: a choice,
// made later through the test interface (platform/testing/tray.h), arrives as WM_COMMAND
// posted to the owner. With TPM_RETURNCMD the result is the command the test interface's
// chooser picked at once (0 for none), and with TPM_NONOTIFY nothing is posted.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// The simulated cursor: where the last click of the test interface happened.
BOOL GetCursorPos(LPPOINT point);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
}
