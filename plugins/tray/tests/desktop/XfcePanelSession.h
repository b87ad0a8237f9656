// A person's desktop in miniature: a private X server (Xvfb), a private session bus, and
// Debian's xfce4-panel with only its notification area (systray: it hosts
// StatusNotifierItems), configured in a temporary home. The test process is pointed at that
// display and bus for as long as the session lives.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class XfcePanelSession {
public:
    XfcePanelSession();
    ~XfcePanelSession();  // stops what it started, newest first, and removes the home

    XfcePanelSession(const XfcePanelSession&) = delete;
    XfcePanelSession& operator=(const XfcePanelSession&) = delete;

    // Empty when it could not start; otherwise what went wrong is empty.
    const std::string& Failure() const { return failure_; }
    const std::string& Display() const { return display_; }

    struct Shot {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
        uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    };
    Shot Screenshot() const;

    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The mapped override-redirect windows (menus, tooltips) on the screen.
    std::vector<Rect> PopupWindows() const;

    // Runs xdotool on the display; true when it succeeded.
    bool Xdotool(const std::vector<std::string>& arguments) const;

private:
    pid_t Spawn(const std::vector<std::string>& arguments, int outputFd = -1);
    bool WaitForWatcher();

    std::string folder_;
    std::string display_;
    std::string busAddress_;
    std::vector<std::string> environment_;
    std::vector<pid_t> started_;
    std::string failure_;
};
