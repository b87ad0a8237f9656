// Internal: the process's one recorder of the notification area and popup menus. It
// redirects the imports of Shell_NotifyIconW, TrackPopupMenu and TrackPopupMenuEx of every
// library the program loads once it has started (plug-ins, not the system's own libraries)
// to functions that forward to the system and record what it did.
#pragma once

#include <memory>

#include "loaded_module_watch.h"
#include "notification_area_record.h"
#include "popup_menu_record.h"

namespace platform::windows {

class TrayRecorder {
public:
    // Started by the first call, which must come before the libraries to watch are loaded:
    // the test interface starts it while the program starts.
    static TrayRecorder& Instance();

    TrayRecorder(const TrayRecorder&) = delete;
    TrayRecorder& operator=(const TrayRecorder&) = delete;

    NotificationAreaRecord& Area() { return area_; }
    PopupMenuRecord& Menus() { return menus_; }
    bool IsWatching() const { return watch_ && watch_->IsWatching(); }

private:
    TrayRecorder();
    ~TrayRecorder() = default;

    static void OnModuleLoaded(HMODULE module, const std::wstring& path);
    static BOOL WINAPI NotifyIcon(DWORD message, PNOTIFYICONDATAW data);
    static BOOL WINAPI TrackMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* rect);
    static BOOL WINAPI TrackMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                   LPTPMPARAMS parameters);

    using NotifyIconFunction = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);
    using TrackMenuFunction = BOOL(WINAPI*)(HMENU, UINT, int, int, int, HWND, const RECT*);
    using TrackMenuExFunction = BOOL(WINAPI*)(HMENU, UINT, int, int, HWND, LPTPMPARAMS);

    // The system's functions, found once before any module is watched.
    NotifyIconFunction systemNotifyIcon_ = nullptr;
    TrackMenuFunction systemTrackMenu_ = nullptr;
    TrackMenuExFunction systemTrackMenuEx_ = nullptr;
    std::wstring systemFolder_;  // modules below it are the system's own

    NotificationAreaRecord area_;
    PopupMenuRecord menus_;
    std::unique_ptr<LoadedModuleWatch> watch_;
};

}  // namespace platform::windows
