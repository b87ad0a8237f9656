/*
 * Registers a window class whose procedure appends every message it gets to one process-wide log
 * and answers from a table of set results, so tests can see what the system sent and steer the
 * reply. The constructor clears both the log and the table, so the records belong to the latest
 * RecordingWindow. Received and ReceivedCodes copy the log under its mutex. Answer fills the table
 * that the procedure checks before falling back to DefWindowProcW.
 */
#include "RecordingWindow.h"

#include <map>

namespace {

struct Log {
    std::mutex mutex;
    std::vector<ReceivedMessage> received;
    std::map<UINT, LRESULT> answers;
};

// Window procedures are plain functions: what they record lives outside any object.
Log& TheLog() {
    static Log log;
    return log;
}

}  // namespace

RecordingWindow::RecordingWindow(std::wstring className) : className_(std::move(className)) {
    {
        std::lock_guard<std::mutex> lock(TheLog().mutex);
        TheLog().received.clear();
        TheLog().answers.clear();
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &RecordingWindow::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className_.c_str();
    // atom_ stays 0 when registration fails, for example on a name already taken; Registered
    // reports this.
    atom_ = RegisterClassW(&windowClass);
}

RecordingWindow::~RecordingWindow() = default;

HWND RecordingWindow::Create() const {
    return CreateWindowExW(0, className_.c_str(), L"test", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

std::vector<ReceivedMessage> RecordingWindow::Received() const {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    return TheLog().received;
}

std::vector<UINT> RecordingWindow::ReceivedCodes() const {
    std::vector<UINT> codes;
    for (const auto& message : Received()) {
        codes.push_back(message.message);
    }
    return codes;
}

void RecordingWindow::Answer(UINT message, LRESULT result) {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    TheLog().answers[message] = result;
}

LRESULT CALLBACK RecordingWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    Log& log = TheLog();
    std::unique_lock<std::mutex> lock(log.mutex);
    ReceivedMessage received;
    received.window = window;
    received.message = message;
    received.wParam = wParam;
    received.lParam = lParam;
    received.threadId = GetCurrentThreadId();
    // The CREATESTRUCTW exists only during the call, so its fields are copied, and a null title
    // becomes "".
    if (message == WM_NCCREATE || message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        received.createParam = create->lpCreateParams;
        received.createExStyle = create->dwExStyle;
        received.createName = create->lpszName != nullptr ? create->lpszName : L"";
    }
    log.received.push_back(std::move(received));
    auto answer = log.answers.find(message);
    if (answer != log.answers.end()) {
        return answer->second;
    }
    // The lock is released before DefWindowProcW because that call may send further messages to
    // this procedure on the same thread, which would lock the mutex again.
    lock.unlock();
    return DefWindowProcW(window, message, wParam, lParam);
}
