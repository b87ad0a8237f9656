// Internal: a popup menu published as com.canonical.dbusmenu on an item's bus connection.
//
// A desktop asks for the menu before it shows it (AboutToShow, or the "opened" event of the
// root), while the program builds its menu only when the right click has reached its window.
// So a request from the desktop asks the program for the menu (MenuRequested); the replies
// to AboutToShow and to GetLayout that arrive meanwhile wait until the program publishes it
// (Publish), at most kRequestTimeout and a few dozen replies; then LayoutUpdated tells every
// client to fetch it.
#pragma once

#include <windows.h>

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/tray.h"

namespace platform::detail {

class DbusMenu {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kRequestTimeout = std::chrono::milliseconds(500);
    static constexpr const char* kPath = "/MenuBar";
    static constexpr const char* kInterface = "com.canonical.dbusmenu";

    struct Handlers {
        std::function<void()> menuRequested;       // post the right click to the window
        std::function<void(UINT command)> chosen;  // an item was clicked
        std::function<void()> closed;              // the menu closed without a choice so far
    };

    DbusMenu(sdbus::IConnection& connection, Handlers handlers);

    // Asks the program for its menu, unless a request is under way or it has just shown it.
    void Request();
    // The program's menu, as TrackPopupMenu shows it: published and open until a click or
    // the root's "closed" event.
    void Publish(const std::vector<testing::MenuItem>& items);
    // The program closed the menu (or a later one replaced it).
    void Close();
    bool IsOpen() const { return open_; }

    // When OnDeadline must run next; empty when nothing waits.
    std::optional<Clock::time_point> Deadline() const;
    void OnDeadline(Clock::time_point now);

private:
    struct Node {
        int32_t id = 0;
        std::map<std::string, sdbus::Variant> properties;
        std::vector<int32_t> children;
        UINT command = 0;
        bool choosable = false;  // an enabled string item
    };
    using Layout =
        sdbus::Struct<int32_t, std::map<std::string, sdbus::Variant>, std::vector<sdbus::Variant>>;

    void Register();
    void Build(const std::vector<testing::MenuItem>& items, int32_t parent);
    Layout LayoutOf(int32_t id, int32_t depth, const std::vector<std::string>& names) const;
    std::map<std::string, sdbus::Variant> Filtered(const Node& node,
                                                   const std::vector<std::string>& names) const;
    void OnEvent(int32_t id, const std::string& event);
    bool CanHoldReply() const;
    void AnswerWaiting();

    std::tuple<uint32_t, Layout> GetLayout(int32_t parent, int32_t depth,
                                           const std::vector<std::string>& names) const;

    sdbus::IConnection& connection_;
    Handlers handlers_;
    std::unique_ptr<sdbus::IObject> object_;
    std::map<int32_t, Node> nodes_;  // 0 is the root
    uint32_t revision_ = 1;
    bool open_ = false;
    std::optional<Clock::time_point> requestedAt_;
    std::optional<Clock::time_point> publishedAt_;
    std::vector<sdbus::Result<bool>> waitingAboutToShow_;
    std::vector<sdbus::Result<std::vector<int32_t>, std::vector<int32_t>>> waitingGroups_;
    struct WaitingLayout {
        sdbus::Result<uint32_t, Layout> result;
        int32_t parent;
        int32_t depth;
        std::vector<std::string> names;
    };
    std::vector<WaitingLayout> waitingLayouts_;
};

}  // namespace platform::detail
