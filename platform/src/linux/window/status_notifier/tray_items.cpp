/*
 * Backs the notification-area calls with StatusNotifierItems. Each icon becomes an Entry kept in a
 * thread_local list on the thread that owns its window; calls from other threads reach that thread
 * through OnOwnerThread, while RemoveTrayItemsOf and WaitForTrayMenuChoice act on the calling
 * thread's list. Desktop clicks become the icon's callback messages posted to the window; a right
 * click asks for the menu, which the window's own menu code then sends through PublishTrayMenu. A
 * choice is posted as WM_COMMAND, or, while WaitForTrayMenuChoice runs, recorded for its loop,
 * which serves the items' buses itself until a choice, a close, the tracker closing the menu or
 * the time limit.
 */
#include "tray_items.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "../../core/thread_queue.h"
#include "../../core/wide_text.h"
#include "../window_services.h"
#include "pump_watch.h"
#include "status_notifier_item.h"

namespace platform::detail {

namespace {

using Clock = std::chrono::steady_clock;

// A call from another thread waits this long for the window's thread to pump.
constexpr DWORD kOwnerThreadTimeoutMs = 5000;
// A menu shown to return its command waits this long for the user at most.
constexpr auto kMenuChoiceLimit = std::chrono::minutes(5);
// A desktop may report the menu closed just before the click on one of its items.
constexpr auto kClickAfterCloseGrace = std::chrono::milliseconds(300);
// Each round of the wait sleeps at most 50 ms, so the tracker and the close grace are rechecked
// about twenty times a second.
constexpr int kModalPollMs = 50;

// Held through unique_ptr so the Entry pointers captured by the item's handlers stay valid when
// the vector grows.
struct Entry {
    HWND window = nullptr;
    UINT id = 0;
    std::unique_ptr<StatusNotifierItem> item;
    std::unique_ptr<PumpWatch> watch;
    UINT menuFlags = 0;  // as TrackPopupMenu got them for the menu published last
    bool modal = false;  // TrackPopupMenu waits for the choice
    std::optional<UINT> modalChoice;
    std::optional<Clock::time_point> closedAt;
};

// The items of one thread; they end with it.
struct ThreadItems {
    std::vector<std::unique_ptr<Entry>> entries;
};

// Null until the thread's first successful AddTrayItem; lookups read this pointer, so a thread
// that never added an item never constructs its holder.
thread_local ThreadItems* currentItems = nullptr;

class ThreadItemsHolder {
public:
    // The pointer is cleared before the entries are destroyed, so nothing running during their
    // destruction finds the list.
    ~ThreadItemsHolder() {
        currentItems = nullptr;
        items_.reset();
    }
    ThreadItems& Get() {
        if (!items_) {
            items_ = std::make_unique<ThreadItems>();
            currentItems = items_.get();
        }
        return *items_;
    }

private:
    std::unique_ptr<ThreadItems> items_;
};

thread_local ThreadItemsHolder holder;

// Runs work on the thread that owns window; false when it is gone or did not pump in time.
bool OnOwnerThread(HWND window, const std::function<void()>& work) {
    // An unknown window ends here with false, without running work.
    const auto record = Services().windows.Find(window);
    if (!record) {
        return false;
    }
    return RunOnThread(record->ownerThread, work, kOwnerThreadTimeoutMs);
}

// wParam carries the icon id and lParam the mouse message; nothing is posted for an unknown icon
// or one with no callback message.
void PostMouse(HWND window, UINT id, UINT mouseMessage) {
    const auto icon = Services().notificationArea.Find(window, id);
    if (!icon || icon->callbackMessage == 0) {
        return;
    }
    PostMessageW(window, icon->callbackMessage, static_cast<WPARAM>(id),
                 static_cast<LPARAM>(mouseMessage));
}

void MoveCursor(int x, int y) {
    Services().pointer.MoveCursor(POINT{x, y});
}

// While a wait loop runs, the choice is only recorded for it. Otherwise WM_COMMAND is posted only
// when neither TPM_RETURNCMD nor TPM_NONOTIFY was given: TPM_RIGHTBUTTON alone posts it,
// TPM_RETURNCMD does not.
void OnChosen(Entry& entry, UINT command) {
    if (entry.modal) {
        entry.modalChoice = command;
        return;
    }
    auto& tracker = Services().popupMenus;
    const auto shown = tracker.Last();
    if (shown && shown->owner == entry.window) {
        tracker.Dismiss();  // closed by the choice
    }
    if ((entry.menuFlags & (TPM_RETURNCMD | TPM_NONOTIFY)) == 0) {
        PostMessageW(entry.window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
}

// While waiting, the close is only timestamped: the loop allows kClickAfterCloseGrace for a click
// that may still follow.
void OnClosed(Entry& entry) {
    if (entry.modal) {
        entry.closedAt = Clock::now();
        return;
    }
    auto& tracker = Services().popupMenus;
    const auto shown = tracker.Last();
    if (shown && shown->owner == entry.window) {
        tracker.Dismiss();
    }
}

StatusNotifierItem::Look LookOf(const testing::NotificationIcon& icon) {
    StatusNotifierItem::Look look;
    if (const auto window = Services().windows.Find(icon.window)) {
        look.title = ToUtf8(window->title);
    }
    look.tooltip = ToUtf8(icon.tooltip);
    if (icon.image) {
        look.bitmaps = icon.image->bitmaps;
    }
    // An icon that is not visible is published as Passive rather than removed.
    look.passive = !icon.visible;
    return look;
}

std::vector<std::unique_ptr<Entry>>::iterator Locate(ThreadItems& items, HWND window, UINT id) {
    return std::find_if(items.entries.begin(), items.entries.end(), [&](const auto& entry) {
        return entry->window == window && entry->id == id;
    });
}

}  // namespace

std::optional<std::string> AddTrayItem(const testing::NotificationIcon& icon) {
    std::optional<std::string> busName;
    OnOwnerThread(icon.window, [&] {
        auto entry = std::make_unique<Entry>();
        entry->window = icon.window;
        entry->id = icon.id;
        // Stays valid for as long as the handlers can run, since they belong to the item owned by
        // this same Entry.
        Entry* self = entry.get();
        const HWND window = icon.window;
        const UINT id = icon.id;
        StatusNotifierItem::Handlers handlers;
        handlers.activate = [window, id](int x, int y) {
            MoveCursor(x, y);
            PostMouse(window, id, WM_LBUTTONDOWN);
            PostMouse(window, id, WM_LBUTTONUP);
        };
        handlers.contextMenu = [self](int x, int y) {
            MoveCursor(x, y);
            // Request may end in menuRequested below, which posts the right click that makes the
            // window build and publish its menu.
            self->item->Menu().Request();
        };
        handlers.secondary = [window, id](int x, int y) {
            MoveCursor(x, y);
            PostMouse(window, id, WM_MBUTTONDOWN);
            PostMouse(window, id, WM_MBUTTONUP);
        };
        handlers.menuRequested = [window, id] {
            PostMouse(window, id, WM_RBUTTONDOWN);
            PostMouse(window, id, WM_RBUTTONUP);
        };
        handlers.chosen = [self](UINT command) { OnChosen(*self, command); };
        handlers.menuClosed = [self] { OnClosed(*self); };
        entry->item = StatusNotifierItem::Create(LookOf(icon), std::move(handlers));
        if (!entry->item) {
            return;
        }
        entry->watch =
            std::make_unique<PumpWatch>(entry->item->Descriptor(), [self] { self->item->Serve(); });
        // If the pump could not watch the descriptor, the entry and its item are destroyed at the
        // end of this work and no name is returned.
        if (!entry->watch->Watching()) {
            return;
        }
        busName = entry->item->BusName();
        holder.Get().entries.push_back(std::move(entry));
    });
    // Empty when the window is unknown, its thread did not run the work in time, the bus was
    // unavailable or the watch failed.
    return busName;
}

void UpdateTrayItem(const testing::NotificationIcon& icon) {
    OnOwnerThread(icon.window, [&] {
        if (currentItems == nullptr) {
            return;
        }
        auto found = Locate(*currentItems, icon.window, icon.id);
        if (found != currentItems->entries.end()) {
            (*found)->item->Update(LookOf(icon));
        }
    });
}

void RemoveTrayItem(HWND window, UINT id) {
    OnOwnerThread(window, [&] {
        if (currentItems == nullptr) {
            return;
        }
        auto found = Locate(*currentItems, window, id);
        if (found != currentItems->entries.end()) {
            // Erasing destroys the Entry's watch before its item, since watch is declared later,
            // so the pump stops watching before the descriptors close.
            currentItems->entries.erase(found);
        }
    });
}

void RemoveTrayItemsOf(HWND window) {
    // Acts only on the calling thread's list, with no hop to the window's owner thread.
    if (currentItems == nullptr) {
        return;
    }
    auto& entries = currentItems->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const auto& entry) { return entry->window == window; }),
                  entries.end());
}

bool PublishTrayMenu(const testing::PopupMenu& menu) {
    bool published = false;
    OnOwnerThread(menu.owner, [&] {
        if (currentItems == nullptr) {
            return;
        }
        for (const auto& entry : currentItems->entries) {
            if (entry->window != menu.owner) {
                continue;
            }
            // Every item of the owner window gets the menu; waiting state left from an earlier
            // menu is cleared first.
            entry->menuFlags = menu.flags;
            entry->modal = false;
            entry->modalChoice.reset();
            entry->closedAt.reset();
            entry->item->Menu().Publish(menu.items);
            // Publish sends outside Serve, so the interest and the timer are refreshed for its
            // outgoing messages and any new deadline.
            entry->item->Rearm();
            published = true;
        }
    });
    return published;
}

UINT WaitForTrayMenuChoice(HWND owner) {
    if (currentItems == nullptr) {
        return 0;
    }
    std::vector<Entry*> entries;
    for (const auto& entry : currentItems->entries) {
        if (entry->window == owner) {
            // Marked modal so OnChosen and OnClosed record into the Entry instead of posting or
            // dismissing.
            entry->modal = true;
            entries.push_back(entry.get());
        }
    }
    UINT result = 0;
    auto& tracker = Services().popupMenus;
    const auto deadline = Clock::now() + kMenuChoiceLimit;
    while (!entries.empty() && Clock::now() < deadline) {
        // The test interface may choose or dismiss in the desktop's place.
        if (!tracker.IsOpen()) {
            result = tracker.LastChoice().value_or(0);
            break;
        }
        const auto chosen = std::find_if(entries.begin(), entries.end(), [](Entry* entry) {
            return entry->modalChoice.has_value();
        });
        if (chosen != entries.end()) {
            result = *(*chosen)->modalChoice;
            break;
        }
        const auto now = Clock::now();
        if (std::any_of(entries.begin(), entries.end(), [&](Entry* entry) {
                // A close 200 ms ago still waits for a possible click; at 300 ms with no choice
                // the loop ends and returns 0.
                return entry->closedAt && now - *entry->closedAt >= kClickAfterCloseGrace;
            })) {
            break;
        }
        std::vector<pollfd> descriptors;
        for (Entry* entry : entries) {
            descriptors.push_back(pollfd{entry->item->Descriptor(), POLLIN, 0});
        }
        // An interrupted poll just starts another round; any other poll error ends the wait.
        if (poll(descriptors.data(), descriptors.size(), kModalPollMs) < 0 && errno != EINTR) {
            break;
        }
        bool alive = false;
        for (Entry* entry : entries) {
            // Serve comes first in the expression so every entry is served, even after one already
            // reported alive; Serve does not block when its descriptor is not readable.
            alive = entry->item->Serve() || alive;
        }
        if (!alive) {
            break;  // the bus went away with the menu
        }
    }
    // Whatever ended the loop, every entry leaves the modal state and its menu is closed; the
    // result stays 0 on time-out, close, lost bus or no items.
    for (Entry* entry : entries) {
        entry->modal = false;
        entry->item->Menu().Close();
    }
    tracker.Dismiss();
    return result;
}

}  // namespace platform::detail
