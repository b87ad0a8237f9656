// Internal: one notification icon as a StatusNotifierItem on the session bus, with its menu
// as com.canonical.dbusmenu. The item has a connection of its own, owning the name
// org.kde.StatusNotifierItem-<pid>-<n>; it registers with org.kde.StatusNotifierWatcher and
// again whenever a watcher appears. All its calls are made on one thread, which serves the
// connection through Descriptor and Serve.
#pragma once

#include <windows.h>

#include <sys/timerfd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbus_menu.h"
#include "platform/testing/tray.h"

namespace platform::detail {

class StatusNotifierItem {
public:
    static constexpr const char* kPath = "/StatusNotifierItem";
    static constexpr const char* kInterface = "org.kde.StatusNotifierItem";
    static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

    // What the desktop shows.
    struct Look {
        std::string title;
        std::string tooltip;
        std::vector<testing::IconBitmap> bitmaps;
        bool passive = false;  // hidden: a desktop may show it in an overflow area, or not
    };
    struct Handlers {
        std::function<void(int x, int y)> activate;     // left click
        std::function<void(int x, int y)> contextMenu;  // right click
        std::function<void(int x, int y)> secondary;    // middle click
        std::function<void()> menuRequested;            // the desktop is about to show it
        std::function<void(UINT command)> chosen;       // a menu item was clicked
        std::function<void()> menuClosed;               // the menu closed, no choice yet
    };

    // Null when there is no session bus or the bus refuses the name: the icon cannot show.
    static std::unique_ptr<StatusNotifierItem> Create(const Look& look, Handlers handlers);
    ~StatusNotifierItem();

    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    const std::string& BusName() const { return busName_; }
    // Emits the change signals for what differs from the look shown so far.
    void Update(const Look& look);
    DbusMenu& Menu() { return *menu_; }

    // Readable when Serve has work: bus traffic or a time-out of the bus or the menu.
    int Descriptor() const { return epoll_.get(); }
    // Handles what is waiting, without blocking. False once the connection is lost.
    bool Serve();
    // After sending outside Serve: the connection may now want to write, or a time-out moved.
    void Rearm();

private:
    StatusNotifierItem(std::unique_ptr<sdbus::IConnection> connection, std::string busName,
                       Look look, Handlers handlers);
    void RegisterObject();
    void WatchWatcher();
    void RegisterWithWatcher();

    std::unique_ptr<sdbus::IConnection> connection_;
    std::string busName_;
    Look look_;
    Handlers handlers_;
    std::unique_ptr<sdbus::IObject> object_;
    std::unique_ptr<DbusMenu> menu_;
    std::unique_ptr<sdbus::IProxy> watcher_;
    sdbus::Slot watcherOwnerMatch_;
    // Closed however construction ends.
    class OwnedFd {
    public:
        explicit OwnedFd(int fd) : fd_(fd) {}
        ~OwnedFd();
        OwnedFd(const OwnedFd&) = delete;
        OwnedFd& operator=(const OwnedFd&) = delete;
        int get() const { return fd_; }

    private:
        int fd_;
    };
    OwnedFd epoll_;
    OwnedFd timer_;
    int busDescriptor_ = -1;
    bool broken_ = false;
};

}  // namespace platform::detail
