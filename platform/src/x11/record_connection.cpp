#include "record_connection.h"

#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>

namespace platform::x11 {
namespace {

// A server that has not started recording by then is taken as unable to.
constexpr std::chrono::seconds kStartTimeout{5};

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
    // The data connection must not enable the context before the server has created it.
    XSync(control->get(), False);

    std::unique_ptr<RecordConnection> connection(
        new RecordConnection(std::move(control), std::move(data), context, numLockMask));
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
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd data{DataDescriptor(), POLLIN, 0};
        if (poll(&data, 1, static_cast<int>(left.count())) > 0) {
            XRecordProcessReplies(data_->get());
        }
    }
    return recording_;
}

RecordConnection::RecordConnection(std::unique_ptr<XConnection> control,
                                   std::unique_ptr<XConnection> data, XRecordContext context,
                                   unsigned numLockMask)
    : control_(std::move(control)),
      data_(std::move(data)),
      context_(context),
      numLockMask_(numLockMask) {}

RecordConnection::~RecordConnection() {
    if (!ServerGone() && !ServerClosedData()) {
        // Disabling ends the data stream; closing the data connection then reads up to
        // its end.
        XRecordDisableContext(control_->get(), context_);
        XRecordFreeContext(control_->get(), context_);
        XSync(control_->get(), False);
    }
    data_.reset();
    control_.reset();
}

int RecordConnection::DataDescriptor() const {
    return ConnectionNumber(data_->get());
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

bool RecordConnection::Flush() {
    if (!ServerGone() && !ServerClosedData()) {
        XSync(control_->get(), False);
    }
    return !ServerGone();
}

void RecordConnection::OnData(XPointer self, XRecordInterceptData* data) {
    auto* connection = reinterpret_cast<RecordConnection*>(self);
    if (data->category == XRecordStartOfData) {
        connection->recording_ = true;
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
