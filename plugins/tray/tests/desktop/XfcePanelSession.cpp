/*
 * Starts a private desktop as child processes: an Xvfb server, then a dbus-daemon, then
 * xfce4-panel, all under a fresh temporary home and a filtered copy of this process's environment.
 * Each step in the constructor needs the one before it: the display number Xvfb reports becomes
 * DISPLAY, and the address dbus-daemon reports becomes DBUS_SESSION_BUS_ADDRESS. The first failure
 * stores a message in failure_ and ends construction early. Each started pid is kept in started_
 * so the destructor can stop it. Screenshot and PopupWindows open a new X connection on every
 * call, and Xdotool runs with the same environment as the session.
 */
#include "XfcePanelSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

// Declared for the constructor, which copies the inherited environment from it.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Bounds each of the three start-up waits separately: the display number, the bus address and the
// panel's watcher name.
constexpr auto kStartTimeout = 30s;

// One panel along the top edge, 40 pixels high, holding the notification area alone.
const char* const kPanelConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="40"/>
      <property name="icon-size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
)";

// Reads one line from fd, waiting at most timeout.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
    // Collects chunks until a newline arrives or the deadline passes. A 100 ms poll means the
    // deadline is checked at least that often. A read of 0 means every write end is closed, for
    // example because the child exited, and ends the wait early. Returns the text before the first
    // newline, everything read if no newline came, and an empty string if nothing arrived.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char chunk[256];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        line.append(chunk, static_cast<size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

// A unique_ptr deleter, so the X connection is closed on every return path.
struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};

}  // namespace

XfcePanelSession::XfcePanelSession() {
    // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own buffer.
    std::string pattern = (fs::temp_directory_path() / "keyloom-panel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    const fs::path home = fs::path(folder_) / "home";
    const fs::path channels = home / ".config/xfce4/xfconf/xfce-perchannel-xml";
    const fs::path runtime = fs::path(folder_) / "run";
    fs::create_directories(channels);
    fs::create_directories(runtime);
    // The XDG base directory specification expects the runtime folder to be reachable by its owner
    // only.
    fs::permissions(runtime, fs::perms::owner_all);
    std::ofstream(channels / "xfce4-panel.xml") << kPanelConfiguration;

    // Drops every variable that describes the outer session or that is set again below, so the
    // children never see two values for one name.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "DISPLAY" && name != "DBUS_SESSION_BUS_ADDRESS" &&
            name.rfind("XDG_", 0) != 0 && name != "SESSION_MANAGER") {
            environment_.push_back(entry);
        }
    }
    // Nothing of the panel's touches the real home: settings, caches, the runtime folder.
    environment_.push_back("HOME=" + home.string());
    environment_.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    environment_.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    environment_.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    environment_.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    // Stops GTK programs from connecting to the accessibility bus, and keeps GSettings in memory
    // rather than on disk.
    environment_.push_back("NO_AT_BRIDGE=1");
    environment_.push_back("GSETTINGS_BACKEND=memory");

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        failure_ = "no pipe";
        return;
    }
    // With -displayfd 3, Xvfb picks a free display number itself and writes it to fd 3, which
    // Spawn maps to the pipe. The 24-bit depth is what lets Screenshot read pixels as 0xRRGGBB.
    Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
          pipeFds[1]);
    // Closing the parent's copy of the write end means that if Xvfb dies without writing, ReadLine
    // gets end-of-file instead of waiting out the timeout.
    close(pipeFds[1]);
    const std::string number = ReadLine(pipeFds[0], kStartTimeout);
    close(pipeFds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not start";
        return;
    }
    // For example, "1" becomes ":1".
    display_ = ":" + number;
    environment_.push_back("DISPLAY=" + display_);

    if (pipe(pipeFds) != 0) {
        failure_ = "no pipe";
        return;
    }
    // --nofork keeps the daemon under the pid that Spawn records, so the destructor can stop it.
    // The socket lives in the temporary folder and is removed with it.
    Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3",
           "--address=unix:path=" + folder_ + "/bus"},
          pipeFds[1]);
    close(pipeFds[1]);
    busAddress_ = ReadLine(pipeFds[0], kStartTimeout);
    close(pipeFds[0]);
    if (busAddress_.empty()) {
        failure_ = "dbus-daemon did not start";
        return;
    }
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    // These calls change the test process itself, so in-process code that uses the session bus or
    // the display reaches this private desktop.
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
    setenv("DISPLAY", display_.c_str(), 1);

    // No window manager is started, so the panel is told not to check for one. The result of Spawn
    // is not checked here; WaitForWatcher's timeout covers a panel that never starts.
    Spawn({"xfce4-panel", "--disable-wm-check"});
    // The panel counts as ready once the StatusNotifierWatcher name has an owner on the private
    // bus.
    if (!WaitForWatcher()) {
        failure_ = "xfce4-panel's notification area did not start";
    }
}

XfcePanelSession::~XfcePanelSession() {
    // Stops children newest first, so the panel goes before the bus and X server it uses. Each
    // child gets SIGTERM, then up to 50 checks 100 ms apart (5 s), then SIGKILL with a blocking
    // wait, so every child is reaped.
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
        kill(*it, SIGTERM);
        int status = 0;
        // Bounded: a process that ignores SIGTERM gets SIGKILL after a few seconds.
        for (int i = 0; i < 50 && waitpid(*it, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        if (waitpid(*it, &status, WNOHANG) == 0) {
            kill(*it, SIGKILL);
            waitpid(*it, &status, 0);
        }
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!folder_.empty()) {
        std::error_code ignored;
        // Uses the error_code overload so the destructor never throws.
        fs::remove_all(folder_, ignored);
    }
}

// The child's stdout and stderr go to folder_/<program>.log, for example Xvfb.log. When outputFd
// is given, it appears as fd 3 in the child. The program is looked up through PATH and runs with
// environment_, not the parent's environment. Returns -1 on failure, in which case nothing is
// added to started_.
pid_t XfcePanelSession::Spawn(const std::vector<std::string>& arguments, int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = folder_ + "/" + arguments.front() + ".log";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Runs after the open action, so stderr joins the same log file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, 3);
    }
    // argv needs non-const char*, so it points into a local copy of the arguments.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment_) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int result =
        posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return -1;
    }
    started_.push_back(pid);
    return pid;
}

// Uses its own connection to the private bus and asks the bus daemon every 100 ms whether the name
// is owned. Any sdbus error, such as an unreachable bus, ends the wait with false.
bool XfcePanelSession::WaitForWatcher() {
    try {
        auto connection = sdbus::createSessionBusConnectionWithAddress(busAddress_);
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            bool owned = false;
            bus->callMethod("NameHasOwner")
                .onInterface("org.freedesktop.DBus")
                .withArguments(std::string("org.kde.StatusNotifierWatcher"))
                .storeResultsTo(owned);
            if (owned) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
    } catch (const sdbus::Error&) {
    }
    return false;
}

XfcePanelSession::Shot XfcePanelSession::Screenshot() const {
    Shot shot;
    // If the display cannot be opened, or the image cannot be read, the Shot comes back with width
    // 0 and no pixels.
    std::unique_ptr<::Display, DisplayCloser> display(XOpenDisplay(display_.c_str()));
    if (!display) {
        return shot;
    }
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), root, &attributes);
    XImage* image = XGetImage(display.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    // For the 800x600 screen, this reserves 480000 entries.
    shot.rgb.reserve(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // Keeps the low 24 bits, which on this 24-bit screen are the pixel as 0xRRGGBB.
            shot.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return shot;
}

// Looks only at the direct children of the root window. XQueryTree lists them in stacking order,
// bottom first, so back() is the topmost popup.
std::vector<XfcePanelSession::Rect> XfcePanelSession::PopupWindows() const {
    std::vector<Rect> popups;
    std::unique_ptr<::Display, DisplayCloser> display(XOpenDisplay(display_.c_str()));
    if (!display) {
        return popups;
    }
    Window root = DefaultRootWindow(display.get());
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // On success, XQueryTree overwrites root with the root window again. A return of 0 means the
    // query failed.
    if (XQueryTree(display.get(), root, &root, &parent, &children, &count) == 0) {
        return popups;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window that vanished between the query and this call fails here and is skipped.
        if (XGetWindowAttributes(display.get(), children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.override_redirect) {
            popups.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return popups;
}

bool XfcePanelSession::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // Copied because the method is const while envp needs char*. Using the session's environment
    // makes xdotool act on the private DISPLAY.
    std::vector<std::string> environment = environment_;
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return false;
    }
    int status = 0;
    // Waits up to 200 checks 50 ms apart (10 s), then kills xdotool and reports failure.
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(50ms);
    }
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    // Returns true only for a normal exit with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
