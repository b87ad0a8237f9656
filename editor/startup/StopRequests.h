// Ctrl+C, a terminal that closes and the end of the session (SIGINT, SIGHUP, SIGTERM) end
// the editor as its close button does, so the window's destructors run: the hooks come
// off, the thread's queue goes and so does the one-editor segment, which a killed editor
// leaves in the system. On Windows nothing is caught.
#pragma once

#include <memory>

class StopRequests {
public:
    // Needs the application object; the request ends its event loop with 0.
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};
