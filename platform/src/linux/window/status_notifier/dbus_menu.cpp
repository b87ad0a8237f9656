/*
 * Serves one menu on the session bus through an sdbus object at kPath, mirroring testing::MenuItem
 * trees as numbered nodes with property maps. A panel that opens the menu triggers Request, which
 * asks the program through handlers_.menuRequested. Meanwhile AboutToShow and GetLayout replies
 * are held, and they are answered when Publish installs the program's items or when OnDeadline
 * finds the request too old. Clicks on choosable items and the root's closing come back through
 * handlers_.chosen and handlers_.closed.
 */
#include "dbus_menu.h"

#include <algorithm>

#include "../../core/wide_text.h"
#include "guarded_handler.h"

namespace platform::detail {

namespace {

// Bounds on what a client may ask in one call; real panels ask for a handful.
constexpr size_t kMaxNames = 64;
constexpr size_t kMaxIds = 1024;
// Replies held for a coming menu; one opening asks a few times. Past this, a call is answered
// at once with what there is, so a client that floods the menu cannot pile up messages.
constexpr size_t kMaxWaiting = 64;
constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
// The root node always exists with id 0, and Build numbers items from 1.
constexpr int32_t kRoot = 0;

// Windows marks a mnemonic with "&" and writes a plain "&" as "&&"; the desktop's menus mark
// it with "_", so a plain "_" is doubled.
std::string Label(const std::wstring& text) {
    std::wstring converted;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone '&' at the end has no following character and is copied as is. For example,
        // "&Open" gives "_Open", "A&&B" gives "A&B" and "my_file" gives "my__file".
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            converted += text[i] == L'&' ? std::wstring(L"&") : (L"_" + std::wstring(1, text[i]));
            if (text[i] == L'_') {
                converted += L'_';
            }
        } else if (text[i] == L'_') {
            converted += L"__";
        } else {
            converted += text[i];
        }
    }
    // The wide text is converted to UTF-8 only at the end, since bus strings are UTF-8.
    return ToUtf8(converted);
}

}  // namespace

DbusMenu::DbusMenu(sdbus::IConnection& connection, Handlers handlers)
    : connection_(connection), handlers_(std::move(handlers)) {
    // The root carries children-display so that panels treat it as a submenu, and Publish keeps
    // these properties when it rebuilds.
    nodes_[kRoot] = Node{};
    nodes_[kRoot].properties["children-display"] = sdbus::Variant(std::string("submenu"));
    // Until the program has shown its menu once there is nothing to show; an empty menu
    // makes panels fall back to ContextMenu and show nothing. A placeholder lets them open
    // the menu, and the request that opening makes brings the real one into it.
    testing::MenuItem placeholder;
    placeholder.text = L"\u2026";
    placeholder.enabled = false;
    // The placeholder becomes node 1 under the root.
    Build({placeholder}, kRoot);
    // Register creates the bus object, so nodes_ is complete before any method can be called.
    Register();
}

void DbusMenu::Register() {
    object_ = sdbus::createObject(connection_, kPath);
    object_->registerMethod("GetLayout")
        .onInterface(kInterface)
        .withInputParamNames("parentId", "recursionDepth", "propertyNames")
        .withOutputParamNames("revision", "layout")
        .implementedAs([this](sdbus::Result<uint32_t, Layout>&& result, int32_t parent,
                              int32_t depth, std::vector<std::string> names) {
            Guarded([&] {
                // The checks run before any reply is stored, so a refused call is never held.
                if (names.size() > kMaxNames) {
                    throw sdbus::Error(kInvalidArgs, "too many property names");
                }
                if (nodes_.count(parent) == 0) {
                    throw sdbus::Error(kInvalidArgs, "no such item");
                }
                // While a request is pending, the reply waits for the program's menu. Once
                // kMaxWaiting replies are already held, the current nodes answer at once instead.
                if (requestedAt_ && CanHoldReply()) {
                    waitingLayouts_.push_back({std::move(result), parent, depth, std::move(names)});
                    return;
                }
                const auto [revision, layout] = GetLayout(parent, depth, names);
                result.returnResults(revision, layout);
            });
        });
    object_->registerMethod("GetGroupProperties")
        .onInterface(kInterface)
        .withInputParamNames("ids", "propertyNames")
        .withOutputParamNames("properties")
        .implementedAs([this](const std::vector<int32_t>& ids,
                              const std::vector<std::string>& names) {
            return Guarded([&] {
                if (ids.size() > kMaxIds || names.size() > kMaxNames) {
                    throw sdbus::Error(kInvalidArgs, "too many ids or names");
                }
                std::vector<sdbus::Struct<int32_t, std::map<std::string, sdbus::Variant>>> found;
                // No ids means every item.
                std::vector<int32_t> wanted = ids;
                if (wanted.empty()) {
                    for (const auto& [id, node] : nodes_) {
                        wanted.push_back(id);
                    }
                }
                // Unknown ids are left out of the answer rather than failing the call.
                for (int32_t id : wanted) {
                    auto node = nodes_.find(id);
                    if (node != nodes_.end()) {
                        found.push_back(sdbus::make_struct(id, Filtered(node->second, names)));
                    }
                }
                return found;
            });
        });
    object_->registerMethod("GetProperty")
        .onInterface(kInterface)
        .withInputParamNames("id", "name")
        .withOutputParamNames("value")
        .implementedAs([this](int32_t id, const std::string& name) {
            return Guarded([&] {
                auto node = nodes_.find(id);
                if (node == nodes_.end()) {
                    throw sdbus::Error(kInvalidArgs, "no such item");
                }
                auto property = node->second.properties.find(name);
                if (property == node->second.properties.end()) {
                    throw sdbus::Error(kInvalidArgs, "no such property");
                }
                return property->second;
            });
        });
    object_->registerMethod("Event")
        .onInterface(kInterface)
        .withInputParamNames("id", "eventId", "data", "timestamp")
        .implementedAs(
            [this](int32_t id, const std::string& event, const sdbus::Variant&, uint32_t) {
                Guarded([&] {
                    if (nodes_.count(id) == 0) {
                        throw sdbus::Error(kInvalidArgs, "no such item");
                    }
                    OnEvent(id, event);
                });
            });
    object_->registerMethod("EventGroup")
        .onInterface(kInterface)
        .withInputParamNames("events")
        .withOutputParamNames("idErrors")
        .implementedAs(
            [this](const std::vector<sdbus::Struct<int32_t, std::string, sdbus::Variant, uint32_t>>&
                       events) {
                return Guarded([&] {
                    if (events.size() > kMaxIds) {
                        throw sdbus::Error(kInvalidArgs, "too many events");
                    }
                    std::vector<int32_t> unknown;
                    for (const auto& event : events) {
                        const int32_t id = std::get<0>(event);
                        if (nodes_.count(id) == 0) {
                            unknown.push_back(id);
                        } else {
                            OnEvent(id, std::get<1>(event));
                        }
                    }
                    // The call fails only when it names at least one event and every id is
                    // unknown. Otherwise the unknown ids are returned and the known ones have
                    // already been handled.
                    if (!events.empty() && unknown.size() == events.size()) {
                        throw sdbus::Error(kInvalidArgs, "no such items");
                    }
                    return unknown;
                });
            });
    object_->registerMethod("AboutToShow")
        .onInterface(kInterface)
        .withInputParamNames("id")
        .withOutputParamNames("needUpdate")
        .implementedAs([this](sdbus::Result<bool>&& result, int32_t id) {
            Guarded([&] {
                if (nodes_.count(id) == 0) {
                    throw sdbus::Error(kInvalidArgs, "no such item");
                }
                if (id != kRoot) {
                    result.returnResults(false);  // submenus come with the whole menu
                    return;
                }
                // Request may decline, either because one is pending or because the menu is open
                // and was published less than kRequestTimeout ago. In the second case requestedAt_
                // stays empty and the answer is false at once.
                Request();
                if (requestedAt_ && CanHoldReply()) {
                    waitingAboutToShow_.push_back(std::move(result));
                } else {
                    result.returnResults(false);
                }
            });
        });
    object_->registerMethod("AboutToShowGroup")
        .onInterface(kInterface)
        .withInputParamNames("ids")
        .withOutputParamNames("updatesNeeded", "idErrors")
        .implementedAs([this](sdbus::Result<std::vector<int32_t>, std::vector<int32_t>>&& result,
                              const std::vector<int32_t>& ids) {
            Guarded([&] {
                if (ids.size() > kMaxIds) {
                    throw sdbus::Error(kInvalidArgs, "too many ids");
                }
                std::vector<int32_t> unknown;
                bool root = false;
                // Every unknown id is reported back, and the presence of the root among the ids is
                // what triggers a request.
                for (int32_t id : ids) {
                    if (nodes_.count(id) == 0) {
                        unknown.push_back(id);
                    }
                    root = root || id == kRoot;
                }
                if (root) {
                    Request();
                }
                if (root && requestedAt_ && CanHoldReply()) {
                    waitingGroups_.push_back(std::move(result));
                } else {
                    // A reply answered now claims no update, whereas a held reply later names the
                    // root as updated.
                    result.returnResults({}, unknown);
                }
            });
        });
    object_->registerProperty("Version").onInterface(kInterface).withGetter([] {
        return uint32_t{3};
    });
    object_->registerProperty("TextDirection").onInterface(kInterface).withGetter([] {
        return std::string("ltr");
    });
    object_->registerProperty("Status").onInterface(kInterface).withGetter([] {
        return std::string("normal");
    });
    object_->registerProperty("IconThemePath").onInterface(kInterface).withGetter([] {
        return std::vector<std::string>{};
    });
    object_->registerSignal("ItemsPropertiesUpdated")
        .onInterface(kInterface)
        .withParameters<std::vector<sdbus::Struct<int32_t, std::map<std::string, sdbus::Variant>>>,
                        std::vector<sdbus::Struct<int32_t, std::vector<std::string>>>>(
            "updatedProps", "removedProps");
    object_->registerSignal("LayoutUpdated")
        .onInterface(kInterface)
        .withParameters<uint32_t, int32_t>("revision", "parent");
    object_->registerSignal("ItemActivationRequested")
        .onInterface(kInterface)
        .withParameters<int32_t, uint32_t>("id", "timestamp");
    object_->finishRegistration();
}

void DbusMenu::Request() {
    // One opening of the menu may ask several ways (AboutToShow, the "opened" event, a
    // context-menu call): they share one request. A panel that never reports the menu closed
    // must still get a fresh menu at its next opening, so an open menu holds off requests
    // only briefly.
    const auto now = Clock::now();
    if (requestedAt_ || (open_ && publishedAt_ && now - *publishedAt_ < kRequestTimeout)) {
        return;
    }
    // requestedAt_ both marks the request as pending, which merges later asks into it, and starts
    // the kRequestTimeout clock that Deadline reports.
    requestedAt_ = Clock::now();
    handlers_.menuRequested();
}

void DbusMenu::Publish(const std::vector<testing::MenuItem>& items) {
    // The root is copied before nodes_ is cleared so its properties survive. Only its children are
    // dropped and rebuilt, with ids starting again at 1.
    Node root = nodes_[kRoot];
    root.children.clear();
    nodes_.clear();
    nodes_[kRoot] = root;
    Build(items, kRoot);
    // The revision rises with every publish, and the same value goes out in the LayoutUpdated
    // signal and in every layout answered afterwards.
    ++revision_;
    open_ = true;
    publishedAt_ = Clock::now();
    // Clearing the request before AnswerWaiting sends the held replies out with the new nodes, and
    // calls arriving later are answered directly.
    requestedAt_.reset();
    AnswerWaiting();
    object_->emitSignal("LayoutUpdated").onInterface(kInterface).withArguments(revision_, kRoot);
}

void DbusMenu::Close() {
    open_ = false;
}

void DbusMenu::Build(const std::vector<testing::MenuItem>& items, int32_t parent) {
    for (const testing::MenuItem& item : items) {
        Node node;
        // Ids follow the menu's order, so a menu built again alike keeps its ids.
        node.id = static_cast<int32_t>(nodes_.size());
        auto& properties = node.properties;
        switch (item.kind) {
            case testing::MenuItem::Kind::Separator:
                properties["type"] = sdbus::Variant(std::string("separator"));
                break;
            case testing::MenuItem::Kind::Submenu:
                properties["label"] = sdbus::Variant(Label(item.text));
                properties["children-display"] = sdbus::Variant(std::string("submenu"));
                break;
            case testing::MenuItem::Kind::String:
                properties["label"] = sdbus::Variant(Label(item.text));
                node.command = item.command;
                node.choosable = item.enabled;
                break;
        }
        // Disabled items of any kind get enabled set to false, while enabled items omit the
        // property.
        if (!item.enabled) {
            properties["enabled"] = sdbus::Variant(false);
        }
        if (item.checked) {
            properties["toggle-type"] = sdbus::Variant(std::string("checkmark"));
            properties["toggle-state"] = sdbus::Variant(int32_t{1});
        }
        const int32_t id = node.id;
        // nodes_[parent] already exists here: the root exists from the start, and a submenu is
        // stored before its children are built. For example, [A, Sub{B}, C] under the root gives A
        // 1, Sub 2, B 3 and C 4.
        nodes_[parent].children.push_back(id);
        nodes_[id] = std::move(node);
        if (item.kind == testing::MenuItem::Kind::Submenu) {
            Build(item.submenu, id);
        }
    }
}

std::map<std::string, sdbus::Variant> DbusMenu::Filtered(
    const Node& node, const std::vector<std::string>& names) const {
    // An empty list of names means every property.
    if (names.empty()) {
        return node.properties;
    }
    std::map<std::string, sdbus::Variant> chosen;
    for (const std::string& name : names) {
        auto found = node.properties.find(name);
        if (found != node.properties.end()) {
            chosen.insert(*found);
        }
    }
    return chosen;
}

DbusMenu::Layout DbusMenu::LayoutOf(int32_t id, int32_t depth,
                                    const std::vector<std::string>& names) const {
    const Node& node = nodes_.at(id);
    std::vector<sdbus::Variant> children;
    // Depth 0 gives the node without children, a positive depth gives that many levels, and a
    // negative depth gives the whole subtree, since -1 is passed on unchanged. For example, depth
    // 1 from the root lists its children, each with an empty child list.
    if (depth != 0) {
        for (int32_t child : node.children) {
            children.emplace_back(LayoutOf(child, depth < 0 ? -1 : depth - 1, names));
        }
    }
    return Layout(id, Filtered(node, names), std::move(children));
}

std::tuple<uint32_t, DbusMenu::Layout> DbusMenu::GetLayout(
    int32_t parent, int32_t depth, const std::vector<std::string>& names) const {
    return {revision_, LayoutOf(parent, depth, names)};
}

void DbusMenu::OnEvent(int32_t id, const std::string& event) {
    // A click reports the command only for a choosable node, which Build sets from a string item's
    // enabled flag, and marks the menu closed first.
    if (event == "clicked") {
        const Node& node = nodes_.at(id);
        if (node.choosable) {
            open_ = false;
            handlers_.chosen(node.command);
        }
    } else if (event == "opened" && id == kRoot) {
        Request();
    } else if (event == "closed" && id == kRoot) {
        // handlers_.closed fires at most once per published menu, and not after a click has
        // already closed it.
        if (open_) {
            open_ = false;
            handlers_.closed();
        }
    }
}

bool DbusMenu::CanHoldReply() const {
    // Held replies of all three kinds count together against kMaxWaiting.
    return waitingAboutToShow_.size() + waitingGroups_.size() + waitingLayouts_.size() <
           kMaxWaiting;
}

// Held AboutToShow calls answer true and held groups name the root as updated, so the panel
// fetches the layout again. Held GetLayout calls get the current nodes, or an error when their
// parent vanished in the rebuild.
void DbusMenu::AnswerWaiting() {
    for (auto& waiting : waitingAboutToShow_) {
        waiting.returnResults(true);
    }
    waitingAboutToShow_.clear();
    for (auto& waiting : waitingGroups_) {
        waiting.returnResults({kRoot}, {});
    }
    waitingGroups_.clear();
    for (auto& waiting : waitingLayouts_) {
        if (nodes_.count(waiting.parent) == 0) {
            waiting.result.returnError(sdbus::Error(kInvalidArgs, "no such item"));
            continue;
        }
        const auto [revision, layout] = GetLayout(waiting.parent, waiting.depth, waiting.names);
        waiting.result.returnResults(revision, layout);
    }
    waitingLayouts_.clear();
}

std::optional<DbusMenu::Clock::time_point> DbusMenu::Deadline() const {
    // Empty when no request is pending; otherwise this is the moment from which OnDeadline gives
    // up on the request.
    if (!requestedAt_) {
        return std::nullopt;
    }
    return *requestedAt_ + kRequestTimeout;
}

void DbusMenu::OnDeadline(Clock::time_point now) {
    // Running before the deadline does nothing, so early calls are harmless. Past it, the request
    // is dropped and the held replies get the current nodes, which are the placeholder if nothing
    // was ever published.
    if (requestedAt_ && now >= *requestedAt_ + kRequestTimeout) {
        // The program showed no menu (no callback, say): answer with what there is.
        requestedAt_.reset();
        AnswerWaiting();
    }
}

}  // namespace platform::detail
