/*
 * Publishes one tray icon as a StatusNotifierItem on a session bus connection of its own. Create
 * opens the connection and claims a per-process numbered name; the constructor then registers the
 * item object, creates the DbusMenu on the same connection, watches for the watcher's name and
 * registers with it. One epoll descriptor gathers the bus descriptor and a monotonic timerfd, so
 * the caller's pump waits on a single descriptor: Serve drains bus messages and runs the menu's
 * deadline, and Rearm points the epoll interest and the timer at what sd-bus and the menu want
 * next. Once a bus call throws in Update or Serve, broken_ is set and no further bus work is done.
 */
#include "status_notifier_item.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "guarded_handler.h"

namespace platform::detail {

namespace {

// Every call this side waits for (connecting, the name, the match rule) ends by then.
constexpr auto kCallTimeout = std::chrono::seconds(5);
// Messages handled in one pass, so a flood cannot hold the thread's pump.
constexpr int kMaxMessagesPerServe = 64;

using Pixmap = sdbus::Struct<int32_t, int32_t, std::vector<uint8_t>>;
using ToolTip = sdbus::Struct<std::string, std::vector<Pixmap>, std::string, std::string>;

// IconPixmap's form: ARGB32 in network byte order, one entry per image.
std::vector<Pixmap> Pixmaps(const std::vector<testing::IconBitmap>& bitmaps) {
    std::vector<Pixmap> pixmaps;
    for (const testing::IconBitmap& bitmap : bitmaps) {
        std::vector<uint8_t> bytes;
        bytes.reserve(bitmap.argb.size() * 4);
        // Most significant byte first, whatever the host's byte order: a pixel 0x80FF0000 gives
        // the bytes 80 FF 00 00, alpha leading.
        for (uint32_t pixel : bitmap.argb) {
            bytes.push_back(static_cast<uint8_t>(pixel >> 24));
            bytes.push_back(static_cast<uint8_t>(pixel >> 16));
            bytes.push_back(static_cast<uint8_t>(pixel >> 8));
            bytes.push_back(static_cast<uint8_t>(pixel));
        }
        // One Pixmap per bitmap, in the order of bitmaps; an empty bitmaps vector gives an empty
        // list.
        pixmaps.emplace_back(bitmap.width, bitmap.height, std::move(bytes));
    }
    return pixmaps;
}

std::string ProgramName() {
    // glibc's short name of the running program, read once when the Id property is registered;
    // null or empty falls back to the fixed name.
    const char* name = program_invocation_short_name;
    return name != nullptr && *name != '\0' ? name : "keyloom";
}

// Only POLLIN and POLLOUT carry over from sd-bus's poll mask; a mask with neither gives 0, which
// leaves the bus descriptor in the set without asking for reads or writes.
uint32_t EpollEvents(short pollEvents) {
    uint32_t events = 0;
    if ((pollEvents & POLLIN) != 0) {
        events |= EPOLLIN;
    }
    if ((pollEvents & POLLOUT) != 0) {
        events |= EPOLLOUT;
    }
    return events;
}

}  // namespace

std::unique_ptr<StatusNotifierItem> StatusNotifierItem::Create(const Look& look,
                                                               Handlers handlers) {
    // Atomic because items can be created on different threads; in process 1234 the second item
    // asks for org.kde.StatusNotifierItem-1234-2. The counter also advances when Create fails, so
    // numbers may skip.
    static std::atomic<unsigned> counter{0};
    try {
        auto connection = sdbus::createSessionBusConnection();
        // Bounds the synchronous calls on this connection, such as requestName below and
        // releaseName in the destructor, to kCallTimeout.
        connection->setMethodCallTimeout(kCallTimeout);
        std::string name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                           std::to_string(++counter);
        // Throws when the bus refuses the name; like the constructor's runtime_error, it is caught
        // below and the connection is destroyed with the local unique_ptr.
        connection->requestName(name);
        return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(
            std::move(connection), std::move(name), look, std::move(handlers)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<sdbus::IConnection> connection,
                                       std::string busName, Look look, Handlers handlers)
    : connection_(std::move(connection)),
      busName_(std::move(busName)),
      look_(std::move(look)),
      handlers_(std::move(handlers)),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    // Checked only after both were attempted; whichever one did open is closed by its OwnedFd as
    // the exception unwinds the members.
    if (epoll_.get() < 0 || timer_.get() < 0) {
        throw std::runtime_error("no descriptors for the bus");
    }
    // Cached because Rearm and the failure path in Serve address the bus descriptor in the epoll
    // set by this value.
    busDescriptor_ = connection_->getEventLoopPollData().fd;
    epoll_event interest{};
    interest.events = EPOLLIN;
    interest.data.fd = busDescriptor_;
    // Starts as EPOLLIN only; Rearm at the end of construction replaces it with the events sd-bus
    // actually wants.
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, busDescriptor_, &interest);
    interest.data.fd = timer_.get();
    // The same interest struct is reused with only data.fd changed, so the timer is also watched
    // for readability, which it gets when it expires.
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, timer_.get(), &interest);

    RegisterObject();
    // The menu's handlers go through this to handlers_, so they reach the caller's handlers as
    // stored in this item.
    menu_ = std::make_unique<DbusMenu>(
        *connection_, DbusMenu::Handlers{[this] { handlers_.menuRequested(); },
                                         [this](UINT command) { handlers_.chosen(command); },
                                         [this] { handlers_.menuClosed(); }});
    // WatchWatcher creates watcher_, which RegisterWithWatcher calls through, so it must come
    // first; the match is also in place before the first registration attempt.
    WatchWatcher();
    RegisterWithWatcher();
    // Needs menu_ to exist, since it reads the menu's deadline; it also makes epoll wait for
    // POLLOUT if the registration call is still queued for writing.
    Rearm();
}

StatusNotifierItem::~StatusNotifierItem() {
    // Once the bus has confirmed the name gone, so has the icon for every panel: the item
    // ends when NIM_DELETE returns, not some time after.
    if (!broken_) {
        try {
            // Synchronous, so the destructor can wait up to kCallTimeout for the bus; skipped once
            // broken, where the connection is known to fail.
            connection_->releaseName(busName_);
        } catch (const std::exception&) {
        }
    }
    // The objects and slots go before the connection they live on.
    watcherOwnerMatch_.reset();
    watcher_.reset();
    menu_.reset();
    object_.reset();
    connection_.reset();
}

// A negative value, from a failed epoll_create1 or timerfd_create, is left alone.
StatusNotifierItem::OwnedFd::~OwnedFd() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void StatusNotifierItem::RegisterObject() {
    object_ = sdbus::createObject(*connection_, kPath);
    // Wraps a caller handler as a bus method taking two int32 values; the handler is copied into
    // the method. An empty std::function throws bad_function_call, which Guarded turns into a
    // Failed error reply.
    auto position = [](const std::function<void(int, int)>& handler) {
        return [handler](int32_t x, int32_t y) { Guarded([&] { handler(x, y); }); };
    };
    object_->registerMethod("Activate")
        .onInterface(kInterface)
        .withInputParamNames("x", "y")
        .implementedAs(position(handlers_.activate));
    object_->registerMethod("ContextMenu")
        .onInterface(kInterface)
        .withInputParamNames("x", "y")
        .implementedAs(position(handlers_.contextMenu));
    object_->registerMethod("SecondaryActivate")
        .onInterface(kInterface)
        .withInputParamNames("x", "y")
        .implementedAs(position(handlers_.secondary));
    object_->registerMethod("Scroll")
        .onInterface(kInterface)
        .withInputParamNames("delta", "orientation")
        .implementedAs([](int32_t, const std::string& orientation) {
            // The icon has no use for the wheel; only the arguments are checked.
            if (orientation != "vertical" && orientation != "horizontal") {
                throw sdbus::Error("org.freedesktop.DBus.Error.InvalidArgs", "orientation");
            }
        });
    // Accepted and ignored: the call gets an empty success reply.
    object_->registerMethod("ProvideXdgActivationToken")
        .onInterface(kInterface)
        .withInputParamNames("token")
        .implementedAs([](const std::string&) {});

    // Makes a getter that returns a string fixed at registration time, unlike the getters below
    // that read look_ on every request.
    auto text = [](std::string value) { return [value] { return value; }; };
    object_->registerProperty("Category")
        .onInterface(kInterface)
        .withGetter(text("ApplicationStatus"));
    object_->registerProperty("Id").onInterface(kInterface).withGetter(text(ProgramName()));
    // Title, Status, IconPixmap and ToolTip read look_ at each Get, so after Update a client that
    // re-reads them gets the new values; the New* signals only tell clients to re-read.
    object_->registerProperty("Title").onInterface(kInterface).withGetter([this] {
        return look_.title;
    });
    object_->registerProperty("Status").onInterface(kInterface).withGetter([this] {
        return std::string(look_.passive ? "Passive" : "Active");
    });
    object_->registerProperty("WindowId").onInterface(kInterface).withGetter([] {
        return int32_t{0};
    });
    object_->registerProperty("IconThemePath").onInterface(kInterface).withGetter(text(""));
    object_->registerProperty("IconName").onInterface(kInterface).withGetter(text(""));
    // Converted afresh on each Get: a 16 by 16 bitmap yields 1024 bytes every time.
    object_->registerProperty("IconPixmap").onInterface(kInterface).withGetter([this] {
        return Pixmaps(look_.bitmaps);
    });
    for (const char* name : {"OverlayIconName", "AttentionIconName", "AttentionMovieName"}) {
        object_->registerProperty(name).onInterface(kInterface).withGetter(text(""));
    }
    for (const char* name : {"OverlayIconPixmap", "AttentionIconPixmap"}) {
        object_->registerProperty(name).onInterface(kInterface).withGetter([] {
            return std::vector<Pixmap>{};
        });
    }
    // The tooltip text goes in the title slot of the (icon name, icon pixmaps, title, description)
    // structure; the other three stay empty.
    object_->registerProperty("ToolTip").onInterface(kInterface).withGetter([this] {
        return ToolTip(std::string(), std::vector<Pixmap>{}, look_.tooltip, std::string());
    });
    object_->registerProperty("ItemIsMenu").onInterface(kInterface).withGetter([] {
        return false;
    });
    // Points clients at the object DbusMenu registers on this same connection.
    object_->registerProperty("Menu").onInterface(kInterface).withGetter([] {
        return sdbus::ObjectPath(DbusMenu::kPath);
    });
    for (const char* name :
         {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon", "NewToolTip", "NewMenu"}) {
        object_->registerSignal(name).onInterface(kInterface);
    }
    // Unlike the argument-less New* signals above, NewStatus carries the status string, which
    // Update sends as "Passive" or "Active".
    object_->registerSignal("NewStatus")
        .onInterface(kInterface)
        .withParameters<std::string>("status");
    object_->registerSignal("NewIconThemePath")
        .onInterface(kInterface)
        .withParameters<std::string>("icon_theme_path");
    // The methods, properties and signals above become visible on the bus only once this runs.
    object_->finishRegistration();
}

void StatusNotifierItem::WatchWatcher() {
    // Matches only NameOwnerChanged from the bus daemon whose first argument is the watcher's
    // name, so only that name's changes reach the callback.
    const std::string rule =
        "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
        "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
        std::string(kWatcherName) + "'";
    watcherOwnerMatch_ = connection_->addMatch(rule, [this](sdbus::Message& message) {
        try {
            std::string name;
            std::string oldOwner;
            std::string newOwner;
            // The three strings are the name, its old owner and its new owner; an empty new owner
            // means the name was released. The check below uses the message's state to ignore
            // failed reads.
            message >> name >> oldOwner >> newOwner;
            // A watcher that starts or restarts knows nothing of this item yet.
            if (message && name == kWatcherName && !newOwner.empty()) {
                RegisterWithWatcher();
            }
        } catch (const std::exception&) {
            // Not the signal's form: not from the bus, ignored.
        }
    });
    // Created after the match; RegisterWithWatcher calls the watcher through this proxy.
    watcher_ = sdbus::createProxy(*connection_, kWatcherName, kWatcherPath);
}

void StatusNotifierItem::RegisterWithWatcher() {
    // Asynchronous so neither the constructor nor the match callback waits for a watcher; the
    // reply, success or error, is ignored by the empty callback.
    try {
        // Without a watcher the bus answers at once with an error; the item waits for one.
        [[maybe_unused]] auto call = watcher_->callMethodAsync("RegisterStatusNotifierItem")
                                         .onInterface(kWatcherName)
                                         .withTimeout(kCallTimeout)
                                         .withArguments(busName_)
                                         .uponReplyInvoke([](const sdbus::Error*) {});
    } catch (const std::exception&) {
        // The connection is failing; Serve finds out.
    }
}

void StatusNotifierItem::Update(const Look& look) {
    // Nothing can be sent on a broken connection; the look is only stored.
    if (broken_) {
        look_ = look;
        return;
    }
    // The differences are taken before look_ is overwritten, since afterwards look_ would only be
    // compared with itself.
    const bool title = look.title != look_.title;
    // Equal only with the same count and each pair matching in width, height and pixels, in order:
    // the same image at 32 by 32 instead of 16 by 16 emits NewIcon.
    const bool icon =
        look.bitmaps.size() != look_.bitmaps.size() ||
        !std::equal(look.bitmaps.begin(), look.bitmaps.end(), look_.bitmaps.begin(),
                    [](const auto& a, const auto& b) {
                        return a.width == b.width && a.height == b.height && a.argb == b.argb;
                    });
    const bool tooltip = look.tooltip != look_.tooltip;
    const bool status = look.passive != look_.passive;
    // Stored before the signals go out, so a client that re-reads a property in answer to them
    // already sees the new value.
    look_ = look;
    try {
        if (title) {
            object_->emitSignal("NewTitle").onInterface(kInterface);
        }
        if (icon) {
            object_->emitSignal("NewIcon").onInterface(kInterface);
        }
        if (tooltip) {
            object_->emitSignal("NewToolTip").onInterface(kInterface);
        }
        if (status) {
            object_->emitSignal("NewStatus")
                .onInterface(kInterface)
                .withArguments(std::string(look_.passive ? "Passive" : "Active"));
        }
        // Signals sent outside Serve may sit in the outgoing queue; Rearm lets epoll wait for
        // POLLOUT so they get written.
        Rearm();
    } catch (const std::exception&) {
        // Any send failure marks the item broken; Serve then returns false without touching the
        // bus.
        broken_ = true;
    }
}

bool StatusNotifierItem::Serve() {
    if (broken_) {
        return false;
    }
    uint64_t expirations = 0;
    // Resets the timer's expiration count so epoll stops reporting it; being non-blocking, the
    // read simply fails when the timer has not fired, and the result is unused.
    [[maybe_unused]] const ssize_t read = ::read(timer_.get(), &expirations, sizeof expirations);
    try {
        // processPendingRequest returns false when nothing is left; a backlog beyond 64 shows up
        // as a bus time-out of 0, which Rearm turns into an already due timer, so the pump calls
        // Serve again.
        for (int i = 0; i < kMaxMessagesPerServe; ++i) {
            if (!connection_->processPendingRequest()) {
                break;
            }
        }
        // Runs on every pass, whether the wake came from bus traffic or from the timer.
        menu_->OnDeadline(DbusMenu::Clock::now());
        Rearm();
        return true;
    } catch (const std::exception&) {
        // The bus went away: the icon is gone from the desktop, and stays gone.
        broken_ = true;
        // The bus descriptor leaves the set and a zero itimerspec disarms the timer, so Descriptor
        // no longer becomes readable and the pump does not keep waking for a dead connection.
        epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, busDescriptor_, nullptr);
        itimerspec off{};
        timerfd_settime(timer_.get(), 0, &off, nullptr);
        return false;
    }
}

void StatusNotifierItem::Rearm() {
    const sdbus::IConnection::PollData poll = connection_->getEventLoopPollData();
    epoll_event interest{};
    interest.events = EpollEvents(poll.events);
    interest.data.fd = busDescriptor_;
    epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, busDescriptor_, &interest);

    // UINT64_MAX means sd-bus has no time-out; otherwise its absolute monotonic time in
    // microseconds becomes nanoseconds, e.g. 2,000,000 µs gives 2,000,000,000 ns.
    uint64_t deadline = poll.timeout_usec == UINT64_MAX ? UINT64_MAX : poll.timeout_usec * 1000;
    // The menu's deadline in nanoseconds on the steady clock, which on Linux reads CLOCK_MONOTONIC
    // like the timer; the earlier of the two deadlines wins.
    if (const auto menuDeadline = menu_->Deadline()) {
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(menuDeadline->time_since_epoch())
                .count();
        deadline =
            std::min<uint64_t>(deadline, static_cast<uint64_t>(std::max<int64_t>(nanoseconds, 1)));
    }
    itimerspec when{};
    if (deadline != UINT64_MAX) {
        deadline = std::max<uint64_t>(deadline, 1);  // 0 would disarm: now is long past 1 ns
        // Split for timespec: 2,500,000,000 ns becomes 2 s and 500,000,000 ns.
        when.it_value.tv_sec = static_cast<time_t>(deadline / 1000000000u);
        when.it_value.tv_nsec = static_cast<long>(deadline % 1000000000u);
    }
    // Absolute on CLOCK_MONOTONIC, the clock the timer was created with; when nothing waits, when
    // stays zero and the call disarms the timer.
    timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

}  // namespace platform::detail
