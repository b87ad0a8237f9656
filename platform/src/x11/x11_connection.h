// An Xlib display connection whose loss ends only its user, not the process.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace platform::x11 {

// Xlib's default reaction to a broken connection is to end the process. For a display
// opened here, a broken connection marks it lost instead; every later Xlib call on it then
// does nothing. Other displays of the process keep whatever handling they had.
// Writing to a broken connection raises SIGPIPE: a thread using one must block it.
class XConnection {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<XConnection> Open(const char* name);
    ~XConnection();

    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* get() const { return display_; }
    bool Lost() const { return lost_; }

    // Takes the connection as broken, found so by the caller before Xlib noticed: no later
    // call writes to it, closing included.
    void MarkLost();

private:
    explicit XConnection(Display* display);
    static void OnLoss(Display*, void* self);

    Display* display_;
    bool lost_ = false;
};

}  // namespace platform::x11
