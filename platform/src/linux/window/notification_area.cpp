/*
 * Holds the process's notification icons in the order they were added, each keyed by its window
 * and id, under one mutex. Apply carries out NIM_ADD, NIM_MODIFY and NIM_DELETE, copying only the
 * fields the flags name. Place lays the icons out again after every addition or removal.
 * Shell_NotifyIconW calls Apply and then SetBusName to record where the desktop's copy lives,
 * while Icons and Find hand out copies for the testing side.
 */
#include "notification_area.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "status_notifier/tray_items.h"

namespace platform::detail {

namespace {

// Icons line up leftwards from the lower right corner of a 1920 x 1080 screen.
constexpr LONG kFirstIconX = 1800;
constexpr LONG kIconY = 1060;
constexpr LONG kIconSpacing = 24;

}  // namespace

// Locate runs once under the lock. For NIM_ADD an existing window and id pair fails, for the other
// two a missing pair fails, and any other message fails as well.
bool NotificationArea::Apply(DWORD message, const NOTIFYICONDATAW& data,
                             const std::optional<testing::IconImage>& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = Locate(data.hWnd, data.uID);
    switch (message) {
        case NIM_ADD: {
            if (found != icons_.end()) {
                return false;
            }
            testing::NotificationIcon icon;
            icon.window = data.hWnd;
            icon.id = data.uID;
            // A new icon starts from the testing type's defaults, and only the fields named by
            // data.uFlags overwrite them.
            Update(icon, data, image);
            icons_.push_back(std::move(icon));
            Place(icons_);
            return true;
        }
        case NIM_MODIFY:
            if (found == icons_.end()) {
                return false;
            }
            Update(*found, data, image);
            return true;
        case NIM_DELETE:
            if (found == icons_.end()) {
                return false;
            }
            // Erasing shifts the later icons left, so Place gives each of them its new slot.
            icons_.erase(found);
            Place(icons_);
            return true;
        default:
            return false;
    }
}

void NotificationArea::RemoveIconsOf(HWND window) {
    // The bus items are removed first, before mutex_ is taken, so the lock is never held across
    // that call.
    RemoveTrayItemsOf(window);
    std::lock_guard<std::mutex> lock(mutex_);
    icons_.erase(std::remove_if(
                     icons_.begin(), icons_.end(),
                     [&](const testing::NotificationIcon& icon) { return icon.window == window; }),
                 icons_.end());
    // Positions are recomputed afterwards; for example, removing the first of three icons moves
    // the other two to x 1800 and 1776.
    Place(icons_);
}

void NotificationArea::SetBusName(HWND window, UINT id, const std::string& busName) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = Locate(window, id);
    if (found != icons_.end()) {
        found->busName = busName;
    }
}

std::vector<testing::NotificationIcon> NotificationArea::Icons() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy is taken under the lock, and callers may read it after the lock is released.
    return icons_;
}

std::optional<testing::NotificationIcon> NotificationArea::Find(HWND window, UINT id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = std::find_if(icons_.begin(), icons_.end(), [&](const auto& icon) {
        return icon.window == window && icon.id == id;
    });
    if (found == icons_.end()) {
        return std::nullopt;
    }
    return *found;
}

// Callers must hold mutex_, and the iterator stays valid only until icons_ next changes.
std::vector<testing::NotificationIcon>::iterator NotificationArea::Locate(HWND window, UINT id) {
    return std::find_if(icons_.begin(), icons_.end(),
                        [&](const auto& icon) { return icon.window == window && icon.id == id; });
}

void NotificationArea::Update(testing::NotificationIcon& icon, const NOTIFYICONDATAW& data,
                              const std::optional<testing::IconImage>& image) {
    if ((data.uFlags & NIF_MESSAGE) != 0) {
        icon.callbackMessage = data.uCallbackMessage;
    }
    if ((data.uFlags & NIF_ICON) != 0) {
        icon.image = image;
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        // The field need not be terminated: at most its size less one character counts.
        const size_t limit = std::size(data.szTip) - 1;
        // With N elements, find scans indices 0 to N-2, so an unterminated field yields N-1
        // characters and its last element is never read.
        const wchar_t* end = std::find(data.szTip, data.szTip + limit, L'\0');
        icon.tooltip.assign(data.szTip, end);
    }
    // Visibility changes only when NIF_STATE is set and dwStateMask includes NIS_HIDDEN; the icon
    // is then visible when that bit of dwState is clear.
    if ((data.uFlags & NIF_STATE) != 0 && (data.dwStateMask & NIS_HIDDEN) != 0) {
        icon.visible = (data.dwState & NIS_HIDDEN) == 0;
    }
}

// Positions follow vector order: the first icon sits at x 1800, the second at 1776 and the third
// at 1752, all at y 1060.
void NotificationArea::Place(std::vector<testing::NotificationIcon>& icons) {
    LONG x = kFirstIconX;
    for (testing::NotificationIcon& icon : icons) {
        icon.position = POINT{x, kIconY};
        x -= kIconSpacing;
    }
}

}  // namespace platform::detail
