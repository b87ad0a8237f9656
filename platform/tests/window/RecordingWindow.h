// A window class whose procedure records what it receives, for tests of the window services.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

struct ReceivedMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD threadId = 0;
    // For WM_NCCREATE and WM_CREATE: what their CREATESTRUCTW held during the call.
    LPVOID createParam = nullptr;
    DWORD createExStyle = 0;
    std::wstring createName;
};

class RecordingWindow {
public:
    // Registers a class of that name (unique per test) for the executable's module.
    explicit RecordingWindow(std::wstring className);
    ~RecordingWindow();

    const std::wstring& ClassName() const { return className_; }
    bool Registered() const { return atom_ != 0; }
    // Creates a window on the calling thread.
    HWND Create() const;

    std::vector<ReceivedMessage> Received() const;
    std::vector<UINT> ReceivedCodes() const;
    // What the procedure answers to message (0 for all others).
    void Answer(UINT message, LRESULT result);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring className_;
    ATOM atom_ = 0;
};
