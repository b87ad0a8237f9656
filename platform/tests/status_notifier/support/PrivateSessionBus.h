// A session bus of the test's own: a dbus-daemon on a socket in a fresh temporary folder,
// named in DBUS_SESSION_BUS_ADDRESS for as long as this object lives.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();  // stops the daemon and restores the former address

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool Running() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }

private:
    pid_t daemon_ = -1;
    std::string folder_;
    std::string address_;
    bool hadAddress_ = false;
    std::string formerAddress_;
};
