// The events the tray reported to the host's callback, for tests to wait on and read.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TrayEvent {
    int code;
    std::string text;
    bool operator==(const TrayEvent& other) const {
        return code == other.code && text == other.text;
    }
};

class EventLog {
public:
    // The plain function a host registers with SetEventCallback.
    static int Record(int code, const char* text);

    static void Clear();
    static std::vector<TrayEvent> Events();
    // Waits until at least count events have arrived; false after a generous time.
    static bool WaitForEvents(size_t count);
    // Runs inside the callback after the event is logged, as a host reacting at once would.
    static void SetReaction(std::function<void(const TrayEvent&)> reaction);
};
