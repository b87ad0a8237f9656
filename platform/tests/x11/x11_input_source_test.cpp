// The X11 source end to end: a private Xvfb, keys and clicks sent with XTest, and hooks
// installed as the editor and the hotkey plug-in install them.
#include "../../src/x11/record_source.h"
#include "platform/input_source.h"
#include "hook_thread.h"
#include "xtest_sender.h"
#include "xvfb_server.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// libXtst frees a recording's reply state only when the server ends the recording; a
// server that dies first leaves it behind (72 bytes per lost server). The leak checker of
// the address-sanitizer build reads this list.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:XRecordEnableContextAsync\n";
}

namespace platform::testing {
namespace {

using Events = std::vector<SeenEvent>;

size_t OpenDescriptorCount() {
    size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) {
            ++count;
        }
        closedir(folder);
    }
    return count;
}

// Threads of this process that run an X11 source, by the name the source gives them.
size_t SourceThreadCount() {
    size_t count = 0;
    if (DIR* folder = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(folder)) {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == "x11-input") {
                ++count;
            }
        }
        closedir(folder);
    }
    return count;
}

// For conditions nothing signals, such as another thread's end.
bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Holds display :N by its abstract socket, the one Xlib tries first, so that no X server
// can take that number meanwhile. A silent display listens but accepts and answers nothing:
// a server that has stopped, as far as a client can tell. A gone display does not listen, so
// a connection is refused, as once its server has died.
class ReservedDisplay {
public:
    enum class Kind { kSilent, kGone };

    explicit ReservedDisplay(Kind kind) {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int number = 6100; listener_ >= 0 && number < 6200; ++number) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Abstract: the first byte stays zero, and the length counts no terminator.
            path.copy(address.sun_path + 1, path.size());
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (access(path.c_str(), F_OK) != 0 &&
                bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                (kind == Kind::kGone || listen(listener_, 8) == 0)) {
                name_ = ":" + std::to_string(number);
                return;
            }
        }
    }
    ~ReservedDisplay() { Stop(); }
    ReservedDisplay(const ReservedDisplay&) = delete;
    ReservedDisplay& operator=(const ReservedDisplay&) = delete;

    // Empty when no display number was free.
    const std::string& Name() const { return name_; }

    // Closing the listener resets the connections it never accepted.
    void Stop() {
        if (listener_ >= 0) {
            close(listener_);
            listener_ = -1;
        }
    }

private:
    int listener_ = -1;
    std::string name_;
};

class X11InputSource : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        server_ = XvfbServer::Start(whyNot);
        if (!server_) {
            GTEST_SKIP() << whyNot;
        }
        setenv("DISPLAY", server_->Name().c_str(), 1);
        sender_ = XTestSender::Open(server_->Name());
        ASSERT_NE(sender_, nullptr);
    }

    // Once the last hook has gone, the source thread ends on its own, also when it was
    // delivering an event at that moment; it must have closed its connections before the
    // server goes.
    void TearDown() override {
        if (server_) {
            EXPECT_TRUE(Eventually([] { return SourceThreadCount() == 0; }));
        }
        unsetenv("DISPLAY");
    }

    void Key(unsigned evdev, bool down) { sender_->Key(evdev, down); }
    void Button(unsigned button, bool down) { sender_->Button(button, down); }
    void MoveTo(int x, int y) { sender_->MoveTo(x, y); }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XTestSender> sender_;
};

bool HasKeyEvents(const Events& events, size_t count) {
    size_t keys = 0;
    for (const SeenEvent& event : events) {
        keys += event.keyboard ? 1 : 0;
    }
    return keys >= count;
}

TEST_F(X11InputSource, KeysReachTheHookWithCodeScanFlagsAndMessage) {
    const struct {
        const char* name;
        unsigned evdev;
        DWORD vk;
        DWORD scan;
        bool extended;
    } keys[] = {
        {"A", 30, 'A', 0x1E, false},
        {"Right Ctrl", 97, 0xA3, 0x1D, true},
        {"Left Shift", 42, 0xA0, 0x2A, false},
        {"Right Shift", 54, 0xA1, 0x36, false},
        {"Num Enter", 96, 0x0D, 0x1C, true},
        {"Enter", 28, 0x0D, 0x1C, false},
        {"Num /", 98, 0x6F, 0x35, true},
        {"Up", 103, 0x26, 0x48, true},
        {"Delete", 111, 0x2E, 0x53, true},
        {"Left Win", 125, 0x5B, 0x5B, true},
        {"Print Screen", 99, 0x2C, 0x37, true},
        {"Pause", 119, 0x13, 0x45, false},
        {"F12", 88, 0x7B, 0x58, false},
        {"\\", 43, 0xDC, 0x2B, false},
    };
    HookThread hooks;
    ASSERT_TRUE(hooks.Installed());
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        hooks.Clear();
        Key(key.evdev, true);
        Key(key.evdev, false);
        const Events seen = hooks.WaitFor([](const Events& e) { return HasKeyEvents(e, 2); });
        ASSERT_EQ(seen.size(), 2u);
        const DWORD extended = key.extended ? LLKHF_EXTENDED : 0u;
        EXPECT_EQ(seen[0].message, WM_KEYDOWN);
        EXPECT_EQ(seen[0].key.vkCode, key.vk);
        EXPECT_EQ(seen[0].key.scanCode, key.scan);
        EXPECT_EQ(seen[0].key.flags, extended);
        EXPECT_EQ(seen[1].message, WM_KEYUP);
        EXPECT_EQ(seen[1].key.vkCode, key.vk);
        EXPECT_EQ(seen[1].key.scanCode, key.scan);
        EXPECT_EQ(seen[1].key.flags, extended | LLKHF_UP);
    }
}

TEST_F(X11InputSource, KeypadFollowsNumLock) {
    constexpr unsigned kNumLock = 69;
    constexpr unsigned kKeypad1 = 79;
    HookThread hooks;
    // Xvfb starts with Num Lock off.
    Key(kKeypad1, true);
    Key(kKeypad1, false);
    Key(kNumLock, true);
    Key(kNumLock, false);
    Key(kKeypad1, true);
    Key(kKeypad1, false);
    Key(kNumLock, true);  // leaves the lock as it was
    Key(kNumLock, false);
    const Events seen = hooks.WaitFor([](const Events& e) { return HasKeyEvents(e, 8); });
    ASSERT_EQ(seen.size(), 8u);
    const struct {
        DWORD vk;
        DWORD scan;
        DWORD extended;
    } expected[] = {{0x23, 0x4F, 0},
                    {0x23, 0x4F, 0},
                    {0x90, 0x45, LLKHF_EXTENDED},
                    {0x90, 0x45, LLKHF_EXTENDED},
                    {0x61, 0x4F, 0},
                    {0x61, 0x4F, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].key.vkCode, expected[i].vk);
        EXPECT_EQ(seen[i].key.scanCode, expected[i].scan);
        EXPECT_EQ(seen[i].key.flags & LLKHF_EXTENDED, expected[i].extended);
    }
}

TEST_F(X11InputSource, KeysWhileAltIsHeldAreSystemKeys) {
    constexpr unsigned kLeftAlt = 56;
    constexpr unsigned kTab = 15;
    HookThread hooks;
    Key(kLeftAlt, true);
    Key(kTab, true);
    Key(kTab, false);
    Key(kLeftAlt, false);
    const Events seen = hooks.WaitFor([](const Events& e) { return HasKeyEvents(e, 4); });
    ASSERT_EQ(seen.size(), 4u);
    const struct {
        WPARAM message;
        DWORD vk;
        DWORD flags;
    } expected[] = {{WM_SYSKEYDOWN, 0xA4, LLKHF_ALTDOWN},
                    {WM_SYSKEYDOWN, 0x09, LLKHF_ALTDOWN},
                    {WM_SYSKEYUP, 0x09, LLKHF_ALTDOWN | LLKHF_UP},
                    {WM_KEYUP, 0xA4, LLKHF_UP}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].message, expected[i].message);
        EXPECT_EQ(seen[i].key.vkCode, expected[i].vk);
        EXPECT_EQ(seen[i].key.flags, expected[i].flags);
    }
}

TEST_F(X11InputSource, HeldKeyRepeatsAsKeyDowns) {
    constexpr unsigned kB = 48;
    HookThread hooks;
    Key(kB, true);
    // Nothing else happens on this server while the key is held: the repeats must arrive
    // on their own.
    const Events held = hooks.WaitFor([](const Events& e) { return HasKeyEvents(e, 3); });
    Key(kB, false);
    const Events seen =
        hooks.WaitFor([](const Events& e) { return !e.empty() && e.back().message == WM_KEYUP; });
    ASSERT_GE(held.size(), 3u) << "no auto-repeat arrived while the key was held";
    ASSERT_GE(seen.size(), 4u);
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].message, WM_KEYDOWN);
        EXPECT_EQ(seen[i].key.vkCode, DWORD{'B'});
        EXPECT_EQ(seen[i].key.scanCode, 0x30u);
    }
    EXPECT_EQ(seen.back().message, WM_KEYUP);
    EXPECT_EQ(seen.back().key.vkCode, DWORD{'B'});
}

TEST_F(X11InputSource, ButtonsAndWheelReachTheMouseHookWithThePointer) {
    HookThread hooks;
    MoveTo(321, 123);
    const struct {
        unsigned button;
        bool down;
        WPARAM message;
        DWORD mouseData;
    } clicks[] = {
        {1, true, WM_LBUTTONDOWN, 0},          {1, false, WM_LBUTTONUP, 0},
        {3, true, WM_RBUTTONDOWN, 0},          {3, false, WM_RBUTTONUP, 0},
        {2, true, WM_MBUTTONDOWN, 0},          {2, false, WM_MBUTTONUP, 0},
        {4, true, WM_MOUSEWHEEL, 0x00780000u}, {5, true, WM_MOUSEWHEEL, 0xFF880000u},
    };
    for (const auto& click : clicks) {
        Button(click.button, click.down);
        if (click.button >= 4) {
            Button(click.button, false);  // a wheel notch is a press and a release
        }
    }
    const size_t count = std::size(clicks);
    const Events seen = hooks.WaitFor([count](const Events& e) { return e.size() >= count; });
    ASSERT_EQ(seen.size(), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(seen[i].keyboard);
        EXPECT_EQ(seen[i].message, clicks[i].message);
        EXPECT_EQ(seen[i].mouse.mouseData, clicks[i].mouseData);
        EXPECT_EQ(seen[i].mouse.pt.x, 321);
        EXPECT_EQ(seen[i].mouse.pt.y, 123);
    }
}

TEST_F(X11InputSource, HooksAddedAgainAfterRemovalStillSeeInput) {
    constexpr unsigned kC = 46;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HookThread hooks;
        Key(kC, true);
        Key(kC, false);
        const Events seen = hooks.WaitFor([](const Events& e) { return HasKeyEvents(e, 2); });
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].key.vkCode, DWORD{'C'});
    }
}

TEST_F(X11InputSource, HookProcedureCanRemoveTheLastHooks) {
    constexpr unsigned kD = 32;
    HookThread hooks;
    hooks.RemoveHooksOnNextKeyDown();
    // The source waits for this procedure while it removes the hooks, which stops the
    // source: stopping must not wait for the source in turn.
    Key(kD, true);
    Key(kD, false);
    hooks.WaitFor([&](const Events&) { return !hooks.HooksInstalled(); });
    EXPECT_FALSE(hooks.HooksInstalled());
    const Events seen = hooks.WaitFor([](const Events& e) { return !e.empty(); });
    ASSERT_EQ(seen.size(), 1u);  // the key-up came after the hooks had gone
    EXPECT_EQ(seen[0].key.vkCode, DWORD{'D'});
    // The source thread ends on its own once the procedure has returned.
    EXPECT_TRUE(Eventually([] { return SourceThreadCount() == 0; }));
}

TEST_F(X11InputSource, StartAndStopLeaveNoDescriptorOrThreadBehind) {
    // The first start loads what Xlib keeps for the process.
    x11::RecordSource::Start().reset();
    const size_t descriptors = OpenDescriptorCount();
    for (int cycle = 0; cycle < 20; ++cycle) {
        std::unique_ptr<x11::RecordSource> source = x11::RecordSource::Start();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->Running());
        EXPECT_EQ(SourceThreadCount(), 1u);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(SourceThreadCount(), 0u);
}

TEST_F(X11InputSource, ServerThatGoesAwayEndsTheSourceQuietly) {
    std::unique_ptr<x11::RecordSource> source = x11::RecordSource::Start();
    ASSERT_NE(source, nullptr);
    sender_.reset();  // Xlib would end the test process on this connection's loss
    server_->Kill();
    EXPECT_TRUE(Eventually([&] { return !source->Running(); }));
    source.reset();
    // With the server gone nothing can deliver input: hooks do not install, and say why. The
    // dead server's number is free for other tests' servers by now, so a display that stays
    // gone stands in for it.
    const ReservedDisplay gone(ReservedDisplay::Kind::kGone);
    ASSERT_FALSE(gone.Name().empty()) << "no free display number";
    setenv("DISPLAY", gone.Name().c_str(), 1);
    HookThread hooks;
    EXPECT_FALSE(hooks.Installed());
    EXPECT_EQ(hooks.InstallError(), DWORD{ERROR_DEVICE_NOT_AVAILABLE});
}

TEST_F(X11InputSource, HooksOnANewServerSeeInputAfterTheOldOneWentAway) {
    {
        HookThread hooks;
        sender_.reset();
        server_->Kill();
    }
    std::string whyNot;
    server_ = XvfbServer::Start(whyNot);
    ASSERT_NE(server_, nullptr) << whyNot;
    setenv("DISPLAY", server_->Name().c_str(), 1);
    sender_ = XTestSender::Open(server_->Name());
    ASSERT_NE(sender_, nullptr);

    HookThread hooks;
    Key(30, true);
    Key(30, false);
    const Events seen = hooks.WaitFor([](const Events& e) { return HasKeyEvents(e, 2); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].key.vkCode, DWORD{'A'});
}

// Keeps DISPLAY as it was before the test.
class DisplayVariable {
public:
    DisplayVariable() {
        const char* display = std::getenv("DISPLAY");
        saved_ = display != nullptr ? std::optional<std::string>(display) : std::nullopt;
    }
    ~DisplayVariable() {
        if (saved_) {
            setenv("DISPLAY", saved_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

// A server that cannot record (it lacks the extension) cannot feed hooks: they do not
// install, rather than install and never be called.
TEST(X11InputSourceWithoutRecord, HooksDoNotInstall) {
    const DisplayVariable restore;
    std::string whyNot;
    std::unique_ptr<XvfbServer> server = XvfbServer::Start(whyNot, {"-extension", "RECORD"});
    if (!server) {
        GTEST_SKIP() << whyNot;
    }
    setenv("DISPLAY", server->Name().c_str(), 1);
    EXPECT_EQ(x11::RecordSource::Start(), nullptr);
    HookThread hooks;
    EXPECT_FALSE(hooks.Installed());
    EXPECT_EQ(hooks.InstallError(), DWORD{ERROR_DEVICE_NOT_AVAILABLE});
    EXPECT_FALSE(HasHooks(WH_KEYBOARD_LL));
    EXPECT_FALSE(HasHooks(WH_MOUSE_LL));
    EXPECT_EQ(SourceThreadCount(), 0u);
}

// Installing a hook waits for such a server only a bounded time, then fails; another install
// meanwhile fails at once instead of piling up threads; the thread left waiting ends when the
// server goes.
TEST(X11InputSourceSilentServer, HookInstallGivesUpAndTheWaitingThreadEndsWithTheServer) {
    const DisplayVariable restore;
    ReservedDisplay server(ReservedDisplay::Kind::kSilent);
    if (server.Name().empty()) {
        GTEST_SKIP() << "no free display number for the silent server";
    }
    setenv("DISPLAY", server.Name().c_str(), 1);
    {
        HookThread hooks;
        EXPECT_FALSE(hooks.Installed());
        EXPECT_EQ(hooks.InstallError(), DWORD{ERROR_DEVICE_NOT_AVAILABLE});
    }
    EXPECT_EQ(SourceThreadCount(), 1u);  // still waiting for the server's first reply
    {
        HookThread hooks;
        EXPECT_FALSE(hooks.Installed());
    }
    EXPECT_EQ(SourceThreadCount(), 1u);
    server.Stop();
    EXPECT_TRUE(Eventually([] { return SourceThreadCount() == 0; }));
}

TEST(X11InputSourceWithoutServer, NoDisplayGivesNoSource) {
    const char* saved = std::getenv("DISPLAY");
    const std::string restore = saved != nullptr ? saved : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(x11::RecordSource::Start(), nullptr);
    // A display nobody serves.
    setenv("DISPLAY", ":65000", 1);
    EXPECT_EQ(x11::RecordSource::Start(), nullptr);
    if (saved != nullptr) {
        setenv("DISPLAY", restore.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
}  // namespace platform::testing
