#include "answer_window.h"

#include <mutex>

#include "popup_menu_record.h"

namespace platform::windows {
namespace {

constexpr wchar_t kClassName[] = L"keyloom.platform.PopupMenuAnswer";
constexpr UINT kAnswer = WM_APP + 0x71;

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

}  // namespace

AnswerWindow::AnswerWindow(PopupMenuRecord& record) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &AnswerWindow::Procedure;
        windowClass.hInstance = ThisModule();
        windowClass.lpszClassName = kClassName;
        RegisterClassW(&windowClass);
    });
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              ThisModule(), nullptr);
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
    }
}

AnswerWindow::~AnswerWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

bool AnswerWindow::Post(HWND window, UINT command) {
    return window != nullptr && PostMessageW(window, kAnswer, command, 0) != 0;
}

LRESULT CALLBACK AnswerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswer) {
        if (auto* record =
                reinterpret_cast<PopupMenuRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            record->OnAnswer(static_cast<UINT>(wParam));
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::windows
