// Internal: the simulated notification area, one per process.
#pragma once

#include <windows.h>

#include <mutex>
#include <optional>
#include <vector>

#include "platform/testing/tray.h"

namespace platform::detail {

class NotificationArea {
public:
    // NIM_ADD, NIM_MODIFY or NIM_DELETE with the members data.uFlags names; image is what
    // data.hIcon shows (checked by the caller). False as Shell_NotifyIconW fails.
    bool Apply(DWORD message, const NOTIFYICONDATAW& data,
               const std::optional<testing::IconImage>& image);
    // Also takes the icons' items off the bus; on the window's thread.
    void RemoveIconsOf(HWND window);
    void SetBusName(HWND window, UINT id, const std::string& busName);
    std::vector<testing::NotificationIcon> Icons() const;
    std::optional<testing::NotificationIcon> Find(HWND window, UINT id) const;

private:
    std::vector<testing::NotificationIcon>::iterator Locate(HWND window, UINT id);
    static void Update(testing::NotificationIcon& icon, const NOTIFYICONDATAW& data,
                       const std::optional<testing::IconImage>& image);
    static void Place(std::vector<testing::NotificationIcon>& icons);

    mutable std::mutex mutex_;
    std::vector<testing::NotificationIcon> icons_;
};

}  // namespace platform::detail
