#include "record_connection.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>

namespace platform::x11 {
namespace {

// A server that has not started recording by then is taken as unable to.
constexpr std::chrono::seconds kStartTimeout{2};

// How long closing lets the server end the recording in order; after that the connections
// close regardless, and the server ends it when it sees them go.
constexpr std::chrono::milliseconds kCloseTimeout{500};

// Waits for readable data on descriptor until deadline, then lets the display read it.
// False once the deadline has passed.
bool ReadBefore(Display* display, int descriptor, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd data{descriptor, POLLIN, 0};
    if (poll(&data, 1, static_cast<int>(left.count())) > 0) {
        XRecordProcessReplies(display);
    }
    return true;
}

std::unique_ptr<XConnection> OpenDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    return XConnection::Open(name);
}

unsigned FindNumLockMask(Display* display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) {
        return 0;
    }
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                mask |= 1u << modifier;
            }
        }
    }
    XFreeModifiermap(map);
    return mask;
}

}  // namespace

std::unique_ptr<RecordConnection> RecordConnection::Open() {
    std::unique_ptr<XConnection> control = OpenDisplay();
    if (!control) {
        return nullptr;
    }
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control->get(), &major, &minor)) {
        return nullptr;
    }
    std::unique_ptr<XConnection> data = OpenDisplay();
    if (!data) {
        return nullptr;
    }

    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr) {
        return nullptr;
    }
    range->device_events.first = KeyPress;
    range->device_events.last = ButtonRelease;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control->get(), 0, &clients, 1, &range, 1);
    XFree(range);
    if (context == 0) {
        return nullptr;
    }
    const unsigned numLockMask = FindNumLockMask(control->get());
    // Never shown: the nudges go to it, and the server sends them back to this connection.
    Display* display = control->get();
    const Window nudgeWindow = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0,
                                             CopyFromParent, InputOnly, nullptr, 0, nullptr);
    // The data connection must not enable the context before the server has created it.
    XSync(display, False);

    std::unique_ptr<RecordConnection> connection(new RecordConnection(
        std::move(control), std::move(data), context, numLockMask, nudgeWindow));
    if (connection->ServerGone() ||
        !XRecordEnableContextAsync(connection->data_->get(), context, &RecordConnection::OnData,
                                   reinterpret_cast<XPointer>(connection.get())) ||
        !connection->WaitUntilRecording()) {
        return nullptr;
    }
    return connection;
}

// Events that reach the server before it has enabled the context are not recorded: the
// source counts as started only once they will be.
bool RecordConnection::WaitUntilRecording() {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!recording_ && !ServerGone()) {
        if (!ReadBefore(data_->get(), DataDescriptor(), deadline)) {
            return false;
        }
    }
    return recording_;
}

RecordConnection::RecordConnection(std::unique_ptr<XConnection> control,
                                   std::unique_ptr<XConnection> data, XRecordContext context,
                                   unsigned numLockMask, Window nudgeWindow)
    : control_(std::move(control)),
      data_(std::move(data)),
      context_(context),
      numLockMask_(numLockMask),
      nudgeWindow_(nudgeWindow) {}

RecordConnection::~RecordConnection() {
    if (!ServerGone() && !ServerClosedData() && !ServerClosedControl()) {
        // Disabling ends the data stream, which lets the recording's reply state go; a
        // server that does not answer in time is not waited for.
        XRecordDisableContext(control_->get(), context_);
        XRecordFreeContext(control_->get(), context_);
        XFlush(control_->get());
        const auto deadline = std::chrono::steady_clock::now() + kCloseTimeout;
        while (recording_ && !ServerGone() && !ServerClosedData()) {
            if (!ReadBefore(data_->get(), DataDescriptor(), deadline)) {
                break;
            }
        }
    }
    // A normal close makes a round trip on each connection; the server frees everything
    // of a client that goes anyway.
    data_->MarkLost();
    control_->MarkLost();
    data_.reset();
    control_.reset();
}

int RecordConnection::DataDescriptor() const {
    return ConnectionNumber(data_->get());
}

int RecordConnection::ControlDescriptor() const {
    return ConnectionNumber(control_->get());
}

bool RecordConnection::ServerClosedControl() {
    char next = 0;
    if (recv(ControlDescriptor(), &next, 1, MSG_PEEK | MSG_DONTWAIT) != 0) {
        return false;
    }
    data_->MarkLost();
    control_->MarkLost();
    return true;
}

// Finding the end of the stream here, before any Xlib call reads or writes, spares Xlib's
// own handling of a broken connection, which is meant to end the process (and, made to
// return, unlocks the display twice).
bool RecordConnection::ServerClosedData() {
    char next = 0;
    if (recv(DataDescriptor(), &next, 1, MSG_PEEK | MSG_DONTWAIT) != 0) {
        return false;
    }
    data_->MarkLost();
    control_->MarkLost();
    return true;
}

bool RecordConnection::Read(std::vector<RecordedEvent>& events) {
    if (ServerGone() || ServerClosedData()) {
        return false;
    }
    sink_ = &events;
    XRecordProcessReplies(data_->get());
    sink_ = nullptr;
    return !ServerGone();
}

bool RecordConnection::Nudge() {
    if (nudgeOutstanding_ || ServerGone()) {
        return !ServerGone();
    }
    XEvent nudge{};
    nudge.xclient.type = ClientMessage;
    nudge.xclient.window = nudgeWindow_;
    nudge.xclient.format = 32;
    nudge.xclient.message_type = XA_INTEGER;
    // With no event mask the server sends the event to the window's creator, this
    // connection, and flushes every client's output on the way.
    XSendEvent(control_->get(), nudgeWindow_, False, NoEventMask, &nudge);
    XFlush(control_->get());
    nudgeOutstanding_ = true;
    return !ServerGone();
}

bool RecordConnection::ReadControl() {
    if (ServerGone() || ServerClosedControl()) {
        return false;
    }
    Display* display = control_->get();
    while (!ServerGone() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.window == nudgeWindow_) {
            nudgeOutstanding_ = false;
        }
    }
    return !ServerGone();
}

void RecordConnection::OnData(XPointer self, XRecordInterceptData* data) {
    auto* connection = reinterpret_cast<RecordConnection*>(self);
    if (data->category == XRecordStartOfData) {
        connection->recording_ = true;
    } else if (data->category == XRecordEndOfData) {
        connection->recording_ = false;
    }
    if (data->category == XRecordFromServer && connection->sink_ != nullptr &&
        data->data_len * 4 >= sizeof(xEvent)) {
        const auto* event = reinterpret_cast<const xEvent*>(data->data);
        const int type = event->u.u.type & 0x7F;
        if (type >= KeyPress && type <= ButtonRelease) {
            RecordedEvent recorded;
            recorded.type = type;
            recorded.detail = event->u.u.detail;
            recorded.rootX = event->u.keyButtonPointer.rootX;
            recorded.rootY = event->u.keyButtonPointer.rootY;
            recorded.state = event->u.keyButtonPointer.state;
            recorded.time = event->u.keyButtonPointer.time;
            connection->sink_->push_back(recorded);
        }
    }
    XRecordFreeData(data);
}

}  // namespace platform::x11
