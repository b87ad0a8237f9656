/*
 * Stands in for a panel's StatusNotifierWatcher on the session bus so that tests can see items
 * register. The constructor claims the watcher's name, exports the object's methods, properties
 * and signals, and starts the connection's event loop on its own thread, where registrations then
 * arrive. Each registration is appended under the mutex and wakes waiters on the condition
 * variable; Registrations, CountOf and WaitForRegistration read the list under the same mutex.
 */
#include "TestWatcher.h"

#include <algorithm>

namespace {
constexpr const char* kInterface = "org.kde.StatusNotifierWatcher";
}

TestWatcher::TestWatcher() {
    // Any bus error, such as the name being owned already, leaves both pointers null, so Running()
    // reports false instead of the constructor throwing.
    try {
        connection_ = sdbus::createSessionBusConnection(kInterface);
        object_ = sdbus::createObject(*connection_, "/StatusNotifierWatcher");
        object_->registerMethod("RegisterStatusNotifierItem")
            .onInterface(kInterface)
            .implementedAs([this](const std::string& service) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    registrations_.push_back(service);
                }
                // Waiters are woken after the lock is released. The signal is sent after the
                // service is recorded, so a test that sees the signal also finds the service
                // listed.
                changed_.notify_all();
                object_->emitSignal("StatusNotifierItemRegistered")
                    .onInterface(kInterface)
                    .withArguments(service);
            });
        object_->registerMethod("RegisterStatusNotifierHost")
            .onInterface(kInterface)
            .implementedAs([](const std::string&) {});
        object_->registerProperty("RegisteredStatusNotifierItems")
            .onInterface(kInterface)
            .withGetter([this] { return Registrations(); });
        object_->registerProperty("IsStatusNotifierHostRegistered")
            .onInterface(kInterface)
            .withGetter([] { return true; });
        object_->registerProperty("ProtocolVersion").onInterface(kInterface).withGetter([] {
            return int32_t{0};
        });
        object_->registerSignal("StatusNotifierItemRegistered")
            .onInterface(kInterface)
            .withParameters<std::string>();
        object_->registerSignal("StatusNotifierItemUnregistered")
            .onInterface(kInterface)
            .withParameters<std::string>();
        object_->registerSignal("StatusNotifierHostRegistered").onInterface(kInterface);
        object_->finishRegistration();
        connection_->enterEventLoopAsync();
    } catch (const sdbus::Error&) {
        object_.reset();
        connection_.reset();
    }
}

TestWatcher::~TestWatcher() {
    if (connection_) {
        // The loop is left before the object goes, so no handler runs against a destroyed object.
        // The object was created on this connection and is released before it.
        connection_->leaveEventLoop();
    }
    object_.reset();
    connection_.reset();
}

std::vector<std::string> TestWatcher::Registrations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrations_;
}

size_t TestWatcher::CountOf(const std::string& service) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count(registrations_.begin(), registrations_.end(), service));
}

bool TestWatcher::WaitForRegistration(const std::string& service, size_t before,
                                      std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The count is taken again on each wake-up. The result is false when the count is still at
    // most `before` at the timeout. A caller reads CountOf first, say 1, and then waits for 2 or
    // more.
    return changed_.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(
                   std::count(registrations_.begin(), registrations_.end(), service)) > before;
    });
}
