// Internal: a message-only window on the thread that shows a popup menu. The menu's loop
// dispatches what is posted to it, so an answer from another thread runs on the menu's
// thread, where EndMenu must be called.
#pragma once

#include <windows.h>

namespace platform::windows {

class PopupMenuRecord;

class AnswerWindow {
public:
    // Created on the calling thread; answers go to record.
    explicit AnswerWindow(PopupMenuRecord& record);
    ~AnswerWindow();

    AnswerWindow(const AnswerWindow&) = delete;
    AnswerWindow& operator=(const AnswerWindow&) = delete;

    HWND Handle() const { return window_; }
    // From any thread: the menu ends with command (0: without a choice).
    static bool Post(HWND window, UINT command);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

}  // namespace platform::windows
