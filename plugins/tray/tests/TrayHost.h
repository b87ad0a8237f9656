// A host as the tray needs one: the loaded library and a thread that pumps messages, on
// which every call to the tray is made.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

#include "ZNSTray.h"

class TrayHost {
public:
    TrayHost();
    // Ends the pump. The library stays loaded: the window class it registered keeps
    // pointing into it for the rest of the process.
    ~TrayHost();

    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    ZNSTrayRegisterFunction Register() const { return register_; }
    // Runs work on the host thread between two messages and waits for it. Everything posted
    // to the thread before has been dispatched by the time it returns.
    void Run(const std::function<void()>& work);
    template <typename Result>
    Result Call(const std::function<Result()>& work) {
        Result result{};
        Run([&] { result = work(); });
        return result;
    }
    DWORD ThreadId() const { return threadId_; }

private:
    void Pump();

    ZNSTrayRegisterFunction register_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
};
