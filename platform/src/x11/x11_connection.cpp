#include "x11_connection.h"

#include "display_broken_flag.h"

#include <atomic>
#include <mutex>
#include <set>

namespace platform::x11 {
namespace {

// Xlib's I/O error handler is process-wide: the one place that decides, per display,
// whether a broken connection may end the process.
class LossHandling {
public:
    // Never destroyed: Xlib keeps calling the handler, and a source thread joined during
    // exit still closes its displays, after the statics of this file are gone.
    static LossHandling& Instance() {
        static LossHandling* instance = new LossHandling;
        return *instance;
    }

    void Add(Display* display) {
        std::call_once(installed_,
                       [this] { previous_ = XSetIOErrorHandler(&LossHandling::OnIOError); });
        std::lock_guard<std::mutex> lock(mutex_);
        displays_.insert(display);
    }

    void Remove(Display* display) {
        std::lock_guard<std::mutex> lock(mutex_);
        displays_.erase(display);
    }

private:
    static int OnIOError(Display* display) {
        LossHandling& self = Instance();
        {
            std::lock_guard<std::mutex> lock(self.mutex_);
            if (self.displays_.count(display) != 0) {
                // Returning lets Xlib call the display's exit handler, which records the loss.
                return 0;
            }
        }
        XIOErrorHandler previous = self.previous_;
        return previous != nullptr ? previous(display) : 0;
    }

    std::once_flag installed_;
    std::atomic<XIOErrorHandler> previous_{nullptr};
    std::mutex mutex_;
    std::set<Display*> displays_;
};

}  // namespace

std::unique_ptr<XConnection> XConnection::Open(const char* name) {
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<XConnection>(new XConnection(display));
}

XConnection::XConnection(Display* display) : display_(display) {
    LossHandling::Instance().Add(display_);
    XSetIOErrorExitHandler(display_, &XConnection::OnLoss, this);
}

XConnection::~XConnection() {
    XCloseDisplay(display_);
    LossHandling::Instance().Remove(display_);
}

void XConnection::MarkLost() {
    SetDisplayBroken(display_);
    lost_ = true;
}

void XConnection::OnLoss(Display*, void* self) {
    static_cast<XConnection*>(self)->lost_ = true;
}

}  // namespace platform::x11
