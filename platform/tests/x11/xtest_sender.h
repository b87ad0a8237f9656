// Input as a person makes it, sent to an X server with the XTEST extension. Keeps Xlib's
// macros out of the tests.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;  // Xlib's Display

namespace platform::testing {

class XTestSender {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<XTestSender> Open(const std::string& display);
    ~XTestSender();

    XTestSender(const XTestSender&) = delete;
    XTestSender& operator=(const XTestSender&) = delete;

    // The key with that evdev code, as the keyboard sends it. Each call returns once the
    // server has taken the event.
    void Key(unsigned evdevCode, bool down);
    void Button(unsigned button, bool down);
    void MoveTo(int x, int y);

private:
    explicit XTestSender(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
};

}  // namespace platform::testing
