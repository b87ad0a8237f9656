/*
 * Opens a private Xlib connection to the named display and injects key presses, button presses and
 * pointer moves through XTEST, following each with XSync so the server has processed it before the
 * call returns; the connection belongs to the object and closes with it.
 */
#include "xtest_sender.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform::testing {
namespace {

constexpr unsigned kEvdevOffset = 8;  // X keycode = evdev code + 8

}  // namespace

std::unique_ptr<XTestSender> XTestSender::Open(const std::string& display) {
    Display* opened = XOpenDisplay(display.c_str());
    if (opened == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<XTestSender>(new XTestSender(opened));
}

XTestSender::~XTestSender() {
    XCloseDisplay(display_);
}

void XTestSender::Key(unsigned evdevCode, bool down) {
    // Evdev code 30, for example, is sent as X keycode 38.
    XTestFakeKeyEvent(display_, evdevCode + kEvdevOffset, down, CurrentTime);
    XSync(display_, False);
}

void XTestSender::Button(unsigned button, bool down) {
    XTestFakeButtonEvent(display_, button, down, CurrentTime);
    XSync(display_, False);
}

void XTestSender::MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XSync(display_, False);
}

}  // namespace platform::testing
