// Internal: the notification area as this process's calls to Shell_NotifyIconW left it.
// Windows offers no way to list the icons of the area, so the record follows every call the
// shell accepted.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <mutex>

#include "platform/testing/tray.h"

namespace platform::windows {

class NotificationAreaRecord {
public:
    // Applies a call the shell accepted (NIM_ADD, NIM_MODIFY, NIM_DELETE; others change
    // nothing). Icons are known by window and id.
    void Apply(DWORD message, const NOTIFYICONDATAW& data);

    std::vector<testing::NotificationIcon> Icons() const;
    std::optional<testing::NotificationIcon> Find(HWND window, UINT id) const;

private:
    void Update(testing::NotificationIcon& icon, const NOTIFYICONDATAW& data) const;
    // A place of its own for each icon, along the bottom right of the primary screen.
    POINT NextPosition();

    mutable std::mutex mutex_;
    std::vector<testing::NotificationIcon> icons_;
    unsigned added_ = 0;
};

}  // namespace platform::windows
