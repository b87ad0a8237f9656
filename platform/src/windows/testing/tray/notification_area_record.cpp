#include "notification_area_record.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "icon_description.h"

namespace platform::windows {
namespace {

constexpr int kSlotWidth = 24;
constexpr int kSlots = 16;

// Whether the record's cbSize covers the field that ends at end.
bool Covers(const NOTIFYICONDATAW& data, std::size_t end) {
    return data.cbSize >= end;
}

}  // namespace

void NotificationAreaRecord::Apply(DWORD message, const NOTIFYICONDATAW& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto icon = std::find_if(icons_.begin(), icons_.end(), [&](const auto& known) {
        return known.window == data.hWnd && known.id == data.uID;
    });
    switch (message) {
        case NIM_ADD:
            if (icon == icons_.end()) {
                testing::NotificationIcon added;
                added.window = data.hWnd;
                added.id = data.uID;
                added.position = NextPosition();
                Update(added, data);
                icons_.push_back(added);
            }
            break;
        case NIM_MODIFY:
            if (icon != icons_.end()) {
                Update(*icon, data);
            }
            break;
        case NIM_DELETE:
            if (icon != icons_.end()) {
                icons_.erase(icon);
            }
            break;
        default:
            break;
    }
}

void NotificationAreaRecord::Update(testing::NotificationIcon& icon,
                                    const NOTIFYICONDATAW& data) const {
    if ((data.uFlags & NIF_MESSAGE) != 0) {
        icon.callbackMessage = data.uCallbackMessage;
    }
    if ((data.uFlags & NIF_ICON) != 0) {
        // Described now: the caller may destroy the handle once the shell holds its copy.
        icon.image = DescribeIconHandle(data.hIcon);
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        const std::size_t limit = std::size(data.szTip);
        icon.tooltip.assign(data.szTip, std::find(data.szTip, data.szTip + limit, L'\0'));
    }
    if ((data.uFlags & NIF_STATE) != 0 &&
        Covers(data, offsetof(NOTIFYICONDATAW, dwStateMask) + sizeof data.dwStateMask) &&
        (data.dwStateMask & NIS_HIDDEN) != 0) {
        icon.visible = (data.dwState & NIS_HIDDEN) == 0;
    }
}

POINT NotificationAreaRecord::NextPosition() {
    const int slot = static_cast<int>(added_++ % kSlots);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    return POINT{std::max(0, width - kSlotWidth * (slot + 1) + kSlotWidth / 2),
                 std::max(0, height - kSlotWidth / 2)};
}

std::vector<testing::NotificationIcon> NotificationAreaRecord::Icons() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return icons_;
}

std::optional<testing::NotificationIcon> NotificationAreaRecord::Find(HWND window, UINT id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& icon : icons_) {
        if (icon.window == window && icon.id == id) {
            return icon;
        }
    }
    return std::nullopt;
}

}  // namespace platform::windows
