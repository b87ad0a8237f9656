// Internal: the popup menus this process showed, and their answers. A menu runs its own
// modal loop on the thread that shows it; a message-only window of the layer on that thread
// receives the answer from any thread, and the loop dispatches it there.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/testing/tray.h"

namespace platform::windows {

class PopupMenuRecord {
public:
    // Shows the menu through show (the system's TrackPopupMenu or TrackPopupMenuEx with the
    // caller's arguments) and records it. A chosen command is delivered as the menu delivers
    // it: the result for TPM_RETURNCMD, else WM_COMMAND posted to the owner unless
    // TPM_NONOTIFY.
    BOOL Track(HMENU menu, UINT flags, POINT position, HWND owner,
               const std::function<BOOL()>& show);

    unsigned Count() const;
    bool WaitForMore(unsigned shownBefore, DWORD timeoutMs) const;
    std::optional<testing::PopupMenu> Last() const;
    bool IsOpen() const;

    // Ends the open menu with this command (0: without a choice) and waits until it has
    // closed. False when no menu is open, or it has no enabled item with the command.
    bool Answer(UINT command);
    void SetChooser(testing::PopupMenuChooser chooser);

    // Runs on the menu's thread when the answer arrives there.
    void OnAnswer(UINT command);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    unsigned shown_ = 0;
    unsigned closed_ = 0;
    std::optional<testing::PopupMenu> last_;
    HWND answerWindow_ = nullptr;  // while a menu is open
    bool answered_ = false;
    UINT chosen_ = 0;
    testing::PopupMenuChooser chooser_;
};

}  // namespace platform::windows
