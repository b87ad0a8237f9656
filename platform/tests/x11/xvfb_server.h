// A private Xvfb for one test, on a display number the server picks itself.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class XvfbServer {
public:
    // Null, with the reason in whyNot, when Xvfb is not installed or does not come up.
    // extraArguments go to Xvfb after its usual ones (for instance "-extension", "RECORD").
    static std::unique_ptr<XvfbServer> Start(std::string& whyNot,
                                             const std::vector<std::string>& extraArguments = {});
    ~XvfbServer();  // ends the server if it still runs

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }

    // Ends the server at once, as a crash would, and reaps it.
    void Kill();

private:
    XvfbServer(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}

    pid_t pid_;
    std::string name_;
};

}  // namespace platform::testing
