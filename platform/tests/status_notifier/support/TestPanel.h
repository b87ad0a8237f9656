// The host side of a desktop panel, as far as a test needs it: reads an item's properties,
// clicks it, asks for its menu and picks from it, over the session bus; counts the signals
// the item sends.
#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct PanelMenuItem {
    int32_t id = 0;
    std::map<std::string, sdbus::Variant> properties;
    std::vector<PanelMenuItem> children;

    std::string Text(const std::string& name) const;  // empty when absent
    bool Enabled() const;
    bool Checked() const;  // toggle-type checkmark with toggle-state 1
};

struct PanelPixmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> argb;  // network byte order
};

class TestPanel {
public:
    explicit TestPanel(std::string service);  // the item's bus name
    ~TestPanel();

    bool Connected() const { return connection_ != nullptr; }

    std::string Text(const std::string& property);
    std::vector<PanelPixmap> IconPixmap();
    std::string ToolTipTitle();
    std::string MenuPath();

    void Activate(int32_t x, int32_t y);
    void ContextMenu(int32_t x, int32_t y);
    void SecondaryActivate(int32_t x, int32_t y);

    bool AboutToShow(int32_t id);
    // The whole menu; its revision in *revision when given.
    PanelMenuItem Layout(uint32_t* revision = nullptr);
    void Event(int32_t id, const std::string& event);
    // The group forms newer clients use.
    std::vector<int32_t> AboutToShowGroup(const std::vector<int32_t>& ids);

    // A bare round trip to the item's connection (org.freedesktop.DBus.Peer.Ping).
    void Ping();

    // A flood as a careless or hostile client sends it, all at once: AboutToShow on the root
    // (0), `layouts` GetLayout calls (1 to layouts), then a Ping (-1). Gives the order the
    // replies came in; empty when not all came within timeout.
    std::vector<int> FloodReplyOrder(int layouts, std::chrono::milliseconds timeout);

    // Whether anyone owns a bus name.
    bool HasOwner(const std::string& name);

    // Signals from the item or its menu, by member name.
    size_t SignalCount(const std::string& member) const;
    bool WaitForSignal(const std::string& member, size_t before,
                       std::chrono::milliseconds timeout) const;
    std::string LastStatus() const;

    // A menu in one line: "label | - | submenu{item* | item} | exit", * for a check mark,
    // (disabled) for a disabled item.
    static std::string Describe(const std::vector<PanelMenuItem>& items);
    // The item labelled text (depth first); null when none.
    static const PanelMenuItem* Find(const PanelMenuItem& root, const std::string& label);

private:
    void Count(const std::string& member);

    std::string service_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> item_;
    std::unique_ptr<sdbus::IProxy> menu_;
    std::unique_ptr<sdbus::IProxy> bus_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, size_t> signals_;
    std::string lastStatus_;
};
