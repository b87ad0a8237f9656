/*
 * Acts as a panel on the session bus: its own connection, with proxies for an item's
 * StatusNotifierItem object, its /MenuBar menu object and the bus daemon. The session connection
 * is opened at construction, so a private bus must already be set up. Its event loop then runs on
 * a background thread that delivers signals. Handlers count each signal under a mutex and wake
 * waiters, so a test reads a count, acts, then waits for the count to grow. Properties and methods
 * are called synchronously with a ten-second timeout, and failures surface as sdbus::Error. Menu
 * layouts come back as a PanelMenuItem tree that Describe and Find walk.
 */
#include "TestPanel.h"

namespace {

constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";
constexpr auto kCallTimeout = std::chrono::seconds(10);

using Layout =
    sdbus::Struct<int32_t, std::map<std::string, sdbus::Variant>, std::vector<sdbus::Variant>>;
using Pixmap = sdbus::Struct<int32_t, int32_t, std::vector<uint8_t>>;

// Converts GetLayout's id, properties and children, where each child is a variant holding the same
// structure, recursing down the whole tree.
PanelMenuItem FromLayout(const Layout& layout) {
    PanelMenuItem item;
    item.id = std::get<0>(layout);
    item.properties = std::get<1>(layout);
    for (const sdbus::Variant& child : std::get<2>(layout)) {
        item.children.push_back(FromLayout(child.get<Layout>()));
    }
    return item;
}

}  // namespace

std::string PanelMenuItem::Text(const std::string& name) const {
    auto found = properties.find(name);
    // A missing property, or one that does not hold a string, reads as empty.
    if (found == properties.end() || !found->second.containsValueOfType<std::string>()) {
        return {};
    }
    return found->second.get<std::string>();
}

bool PanelMenuItem::Enabled() const {
    auto found = properties.find("enabled");
    // An item without an enabled property counts as enabled.
    return found == properties.end() || found->second.get<bool>();
}

bool PanelMenuItem::Checked() const {
    auto state = properties.find("toggle-state");
    // Checked only for a checkmark toggle whose state is exactly 1.
    return Text("toggle-type") == "checkmark" && state != properties.end() &&
           state->second.get<int32_t>() == 1;
}

TestPanel::TestPanel(std::string service) : service_(std::move(service)) {
    try {
        connection_ = sdbus::createSessionBusConnection();
        item_ = sdbus::createProxy(*connection_, service_, "/StatusNotifierItem");
        // These three signals carry no arguments and are only counted.
        for (const char* member : {"NewIcon", "NewToolTip", "NewTitle"}) {
            item_->uponSignal(member).onInterface(kItem).call([this, member] { Count(member); });
        }
        item_->uponSignal("NewStatus").onInterface(kItem).call([this](const std::string& status) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The status is stored before counting, so a waiter woken by the new count finds
                // it already set.
                lastStatus_ = status;
            }
            Count("NewStatus");
        });
        item_->finishRegistration();
        menu_ = sdbus::createProxy(*connection_, service_, "/MenuBar");
        menu_->uponSignal("LayoutUpdated").onInterface(kMenu).call([this](uint32_t, int32_t) {
            Count("LayoutUpdated");
        });
        menu_->finishRegistration();
        bus_ = sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        // From here on, signals are handled on the event loop's own thread.
        connection_->enterEventLoopAsync();
    } catch (const sdbus::Error&) {
        // On a bus error every member is reset, leaving a panel with nothing to call.
        bus_.reset();
        menu_.reset();
        item_.reset();
        connection_.reset();
    }
}

TestPanel::~TestPanel() {
    if (connection_) {
        // The event loop is stopped before the proxies go, so no handler that captures this runs
        // during teardown.
        connection_->leaveEventLoop();
    }
    bus_.reset();
    menu_.reset();
    item_.reset();
}

void TestPanel::Count(const std::string& member) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++signals_[member];
    }
    // Waiters are woken after the lock has been released.
    changed_.notify_all();
}

size_t TestPanel::SignalCount(const std::string& member) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = signals_.find(member);
    return found == signals_.end() ? 0 : found->second;
}

bool TestPanel::WaitForSignal(const std::string& member, size_t before,
                              std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // True once the count exceeds the one read earlier: with before at 2, a third signal wakes it;
    // false if the timeout passes first.
    return changed_.wait_for(lock, timeout, [&] {
        auto found = signals_.find(member);
        return found != signals_.end() && found->second > before;
    });
}

std::string TestPanel::LastStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastStatus_;
}

std::string TestPanel::Text(const std::string& property) {
    return item_->getProperty(property).onInterface(kItem).get<std::string>();
}

std::vector<PanelPixmap> TestPanel::IconPixmap() {
    std::vector<PanelPixmap> pixmaps;
    for (const Pixmap& pixmap :
         item_->getProperty("IconPixmap").onInterface(kItem).get<std::vector<Pixmap>>()) {
        pixmaps.push_back({std::get<0>(pixmap), std::get<1>(pixmap), std::get<2>(pixmap)});
    }
    return pixmaps;
}

std::string TestPanel::ToolTipTitle() {
    using ToolTip = sdbus::Struct<std::string, std::vector<Pixmap>, std::string, std::string>;
    // The tooltip structure is icon name, pixmaps, title and description, so element 2 is the
    // title.
    return std::get<2>(item_->getProperty("ToolTip").onInterface(kItem).get<ToolTip>());
}

std::string TestPanel::MenuPath() {
    return item_->getProperty("Menu").onInterface(kItem).get<sdbus::ObjectPath>();
}

void TestPanel::Activate(int32_t x, int32_t y) {
    item_->callMethod("Activate").onInterface(kItem).withTimeout(kCallTimeout).withArguments(x, y);
}

void TestPanel::ContextMenu(int32_t x, int32_t y) {
    item_->callMethod("ContextMenu")
        .onInterface(kItem)
        .withTimeout(kCallTimeout)
        .withArguments(x, y);
}

void TestPanel::SecondaryActivate(int32_t x, int32_t y) {
    item_->callMethod("SecondaryActivate")
        .onInterface(kItem)
        .withTimeout(kCallTimeout)
        .withArguments(x, y);
}

bool TestPanel::AboutToShow(int32_t id) {
    bool needUpdate = false;
    menu_->callMethod("AboutToShow")
        .onInterface(kMenu)
        .withTimeout(kCallTimeout)
        .withArguments(id)
        .storeResultsTo(needUpdate);
    return needUpdate;
}

std::vector<int32_t> TestPanel::AboutToShowGroup(const std::vector<int32_t>& ids) {
    std::vector<int32_t> updates;
    std::vector<int32_t> errors;
    menu_->callMethod("AboutToShowGroup")
        .onInterface(kMenu)
        .withTimeout(kCallTimeout)
        .withArguments(ids)
        .storeResultsTo(updates, errors);
    return updates;
}

PanelMenuItem TestPanel::Layout(uint32_t* revision) {
    uint32_t got = 0;
    ::Layout layout;
    // Parent 0 with depth -1 asks for the whole tree, and the empty name list asks for all
    // properties.
    menu_->callMethod("GetLayout")
        .onInterface(kMenu)
        .withTimeout(kCallTimeout)
        .withArguments(int32_t{0}, int32_t{-1}, std::vector<std::string>{})
        .storeResultsTo(got, layout);
    if (revision != nullptr) {
        *revision = got;
    }
    return FromLayout(layout);
}

void TestPanel::Event(int32_t id, const std::string& event) {
    menu_->callMethod("Event")
        .onInterface(kMenu)
        .withTimeout(kCallTimeout)
        .withArguments(id, event, sdbus::Variant(int32_t{0}), uint32_t{0});
}

void TestPanel::Ping() {
    item_->callMethod("Ping").onInterface("org.freedesktop.DBus.Peer").withTimeout(kCallTimeout);
}

// Sends one AboutToShow tagged 0, then GetLayout calls tagged 1 to n, then a Ping tagged -1, all
// asynchronously, and returns the tags in the order their replies came; an error reply counts as a
// reply.
std::vector<int> TestPanel::FloodReplyOrder(int layouts, std::chrono::milliseconds timeout) {
    struct Replies {
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<int> order;
    };
    // Shared ownership keeps the log alive for replies that arrive after this function has
    // returned.
    auto replies = std::make_shared<Replies>();
    auto record = [replies](int call) {
        std::lock_guard<std::mutex> lock(replies->mutex);
        replies->order.push_back(call);
        replies->arrived.notify_all();
    };
    menu_->callMethodAsync("AboutToShow")
        .onInterface(kMenu)
        .withTimeout(timeout)
        .withArguments(int32_t{0})
        .uponReplyInvoke([record](const sdbus::Error*, bool) { record(0); });
    for (int call = 1; call <= layouts; ++call) {
        menu_->callMethodAsync("GetLayout")
            .onInterface(kMenu)
            .withTimeout(timeout)
            .withArguments(int32_t{0}, int32_t{-1}, std::vector<std::string>{})
            .uponReplyInvoke(
                [record, call](const sdbus::Error*, uint32_t, const ::Layout&) { record(call); });
    }
    item_->callMethodAsync("Ping")
        .onInterface("org.freedesktop.DBus.Peer")
        .withTimeout(timeout)
        .uponReplyInvoke([record](const sdbus::Error*) { record(-1); });
    std::unique_lock<std::mutex> lock(replies->mutex);
    const size_t expected = static_cast<size_t>(layouts) + 2;
    // Returns an empty vector unless all n+2 replies arrive in time; with 400 layouts that is 402.
    if (!replies->arrived.wait_for(lock, timeout,
                                   [&] { return replies->order.size() == expected; })) {
        return {};
    }
    return replies->order;
}

bool TestPanel::HasOwner(const std::string& name) {
    bool owned = false;
    // Asks the bus daemon whether any connection owns the name; a removed item's name has no
    // owner.
    bus_->callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withTimeout(kCallTimeout)
        .withArguments(name)
        .storeResultsTo(owned);
    return owned;
}

// Flattens items into text such as _More{Checked* | Off(disabled)}: separators as -, submenus in
// braces, * for checked, (disabled) for disabled, items joined by |.
std::string TestPanel::Describe(const std::vector<PanelMenuItem>& items) {
    std::string text;
    for (const PanelMenuItem& item : items) {
        if (!text.empty()) {
            text += " | ";
        }
        if (item.Text("type") == "separator") {
            text += "-";
        } else {
            text += item.Text("label");
            // Braces also appear for an item marked as a submenu whose children have not been
            // sent.
            if (!item.children.empty() || item.Text("children-display") == "submenu") {
                text += "{" + Describe(item.children) + "}";
            }
        }
        if (item.Checked()) {
            text += "*";
        }
        if (!item.Enabled()) {
            text += "(disabled)";
        }
    }
    return text;
}

const PanelMenuItem* TestPanel::Find(const PanelMenuItem& root, const std::string& label) {
    for (const PanelMenuItem& child : root.children) {
        // Searches depth-first, so the first match in document order wins; the pointer is into
        // root's tree and is valid only while root lives.
        if (child.Text("label") == label) {
            return &child;
        }
        if (const PanelMenuItem* found = Find(child, label)) {
            return found;
        }
    }
    return nullptr;
}
