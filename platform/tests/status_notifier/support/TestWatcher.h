// A StatusNotifierWatcher as a desktop's panel runs one: it owns
// org.kde.StatusNotifierWatcher on the session bus and records the items that register.
#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TestWatcher {
public:
    TestWatcher();  // on the bus named by DBUS_SESSION_BUS_ADDRESS
    ~TestWatcher();

    bool Running() const { return connection_ != nullptr; }
    // The services registered so far, in order (a service registering twice appears twice).
    std::vector<std::string> Registrations() const;
    // Waits until service has registered more than `before` times.
    bool WaitForRegistration(const std::string& service, size_t before,
                             std::chrono::milliseconds timeout) const;
    size_t CountOf(const std::string& service) const;

private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> registrations_;
};
