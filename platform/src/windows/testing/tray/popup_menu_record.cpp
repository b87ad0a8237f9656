#include "popup_menu_record.h"

#include <chrono>

#include "answer_window.h"
#include "menu_snapshot.h"

namespace platform::windows {
namespace {

// Generous: the menu's thread may be busy before its loop dispatches the answer.
constexpr auto kCloseTimeout = std::chrono::seconds(30);

}  // namespace

BOOL PopupMenuRecord::Track(HMENU menu, UINT flags, POINT position, HWND owner,
                            const std::function<BOOL()>& show) {
    testing::PopupMenu shown{owner, position, flags, SnapshotMenu(menu)};
    AnswerWindow answers(*this);
    testing::PopupMenuChooser chooser;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = shown;
        answerWindow_ = answers.Handle();
        answered_ = false;
        chosen_ = 0;
        chooser = chooser_;
        ++shown_;
    }
    changed_.notify_all();
    if (chooser) {
        // Queued before the loop starts; the loop dispatches it once the menu is up.
        const UINT command = chooser(shown);
        AnswerWindow::Post(answers.Handle(), HasEnabledCommand(shown.items, command) ? command : 0);
    }

    BOOL result = show();

    UINT chosen = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        chosen = chosen_;
    }
    if (chosen != 0) {
        if ((flags & TPM_RETURNCMD) != 0) {
            result = static_cast<BOOL>(chosen);
        } else {
            if ((flags & TPM_NONOTIFY) == 0) {
                PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
            }
            result = TRUE;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answerWindow_ = nullptr;
        ++closed_;
    }
    changed_.notify_all();
    return result;
}

void PopupMenuRecord::OnAnswer(UINT command) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answered_) {
            return;
        }
        answered_ = true;
        chosen_ = command;
    }
    EndMenu();
}

bool PopupMenuRecord::Answer(UINT command) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (answerWindow_ == nullptr ||
        (command != 0 && !(last_ && HasEnabledCommand(last_->items, command)))) {
        return false;
    }
    const unsigned closedBefore = closed_;
    if (!AnswerWindow::Post(answerWindow_, command)) {
        return false;
    }
    return changed_.wait_for(lock, kCloseTimeout, [&] { return closed_ != closedBefore; });
}

unsigned PopupMenuRecord::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
}

bool PopupMenuRecord::WaitForMore(unsigned shownBefore, DWORD timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return shown_ > shownBefore; });
}

std::optional<testing::PopupMenu> PopupMenuRecord::Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}

bool PopupMenuRecord::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answerWindow_ != nullptr;
}

void PopupMenuRecord::SetChooser(testing::PopupMenuChooser chooser) {
    std::lock_guard<std::mutex> lock(mutex_);
    chooser_ = std::move(chooser);
}

}  // namespace platform::windows
