/*
 * Records the popup menu TrackPopupMenu showed last and whether it is still open, for the testing
 * side to inspect, choose from or dismiss. Show replaces the menu and bumps a counter that
 * WaitForMore watches through the shown_ condition, and Choose or Dismiss then close it. All the
 * state sits under one mutex.
 */
#include "popup_menu_tracker.h"

#include "../core/timeouts.h"

namespace platform::detail {

// State changes under the lock and waiters are woken after it is released. count_ rises by one per
// showing, so waiters compare against a count they read earlier.
void PopupMenuTracker::Show(testing::PopupMenu menu) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = std::move(menu);
        open_ = true;
        lastChoice_.reset();
        ++count_;
    }
    shown_.notify_all();
}

// Fails when nothing is open or when no enabled string item, searched through enabled submenus,
// carries the command. On success the menu closes and the command is kept for LastChoice.
std::optional<PopupMenuTracker::Choice> PopupMenuTracker::Choose(UINT command) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || !last_ || !HasChoosableItem(last_->items, command)) {
        return std::nullopt;
    }
    open_ = false;
    lastChoice_ = command;
    return Choice{last_->owner, last_->flags};
}

bool PopupMenuTracker::Dismiss() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool wasOpen = open_;
    open_ = false;
    return wasOpen;
}

unsigned PopupMenuTracker::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

// Read Count before the action that shows a menu and pass it as shownBefore. The predicate holds
// once count_ exceeds it, so a menu shown in between is not missed.
bool PopupMenuTracker::WaitForMore(unsigned shownBefore, DWORD timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return WaitFor(shown_, lock, timeoutMs, [&] { return count_ > shownBefore; });
}

std::optional<testing::PopupMenu> PopupMenuTracker::Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}

std::optional<UINT> PopupMenuTracker::LastChoice() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastChoice_;
}

bool PopupMenuTracker::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

void PopupMenuTracker::SetChooser(testing::PopupMenuChooser chooser) {
    std::lock_guard<std::mutex> lock(mutex_);
    chooser_ = std::move(chooser);
}

testing::PopupMenuChooser PopupMenuTracker::Chooser() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return chooser_;
}

// Searches depth first. A disabled submenu hides every item inside it, and separators never match.
bool PopupMenuTracker::HasChoosableItem(const std::vector<testing::MenuItem>& items, UINT command) {
    for (const testing::MenuItem& item : items) {
        if (item.kind == testing::MenuItem::Kind::String && item.enabled &&
            item.command == command) {
            return true;
        }
        if (item.kind == testing::MenuItem::Kind::Submenu && item.enabled &&
            HasChoosableItem(item.submenu, command)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::detail
