// Internal: the menu TrackPopupMenu showed last, waiting for the test interface's choice.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/testing/tray.h"

namespace platform::detail {

class PopupMenuTracker {
public:
    // Records the menu as open (closing any other) and wakes those waiting for it.
    void Show(testing::PopupMenu menu);
    struct Choice {
        HWND owner;  // to receive the command, unless the flags say otherwise
        UINT flags;  // as TrackPopupMenu got them
    };
    // Closes the open menu when it has an enabled string item with the command.
    std::optional<Choice> Choose(UINT command);
    bool Dismiss();

    unsigned Count() const;
    bool WaitForMore(unsigned shownBefore, DWORD timeoutMs) const;
    std::optional<testing::PopupMenu> Last() const;
    bool IsOpen() const;
    // The command Choose closed the last menu with; empty when it was dismissed or is open.
    std::optional<UINT> LastChoice() const;

    void SetChooser(testing::PopupMenuChooser chooser);
    testing::PopupMenuChooser Chooser() const;

    static bool HasChoosableItem(const std::vector<testing::MenuItem>& items, UINT command);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable shown_;
    std::optional<testing::PopupMenu> last_;
    bool open_ = false;
    std::optional<UINT> lastChoice_;
    unsigned count_ = 0;
    testing::PopupMenuChooser chooser_;
};

}  // namespace platform::detail
