// Thread queues on a machine shared with other users and with hostile local processes:
// where a queue is named, who can take or reach that name, and how much a flood can do.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ListenerThread.h"
#include "platform/testing/thread_queue.h"

namespace {

using platform::testing::kDatagramsPerPumpPass;
using platform::testing::kPostedMessageLimit;
using platform::testing::PendingPostedMessages;
using platform::testing::ThreadQueuePath;

constexpr uid_t kNobody = 65534;

// What a post to another process carries on the wire.
struct Wire {
    uint32_t magic;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};
constexpr uint32_t kWireMagic = 0x4D534731;

std::string QueueName(DWORD threadId) {
    return "keyloom-queue-" + std::to_string(static_cast<unsigned long>(threadId));
}

sockaddr_un PathAddress(const std::string& path, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return address;
}

// The name every queue had before queues moved into a private folder: open to anyone.
sockaddr_un AbstractAddress(DWORD threadId, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int written = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                      "keyloom-thread-queue-%u", static_cast<unsigned>(threadId));
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
    return address;
}

int BoundSocket(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendRaw(const std::string& path, const void* data, size_t size) {
    socklen_t length = 0;
    const sockaddr_un address = PathAddress(path, &length);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool sent =
        fd >= 0 && sendto(fd, data, size, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                          length) == static_cast<ssize_t>(size);
    if (fd >= 0) {
        close(fd);
    }
    return sent;
}

int CountWaiting(int fd) {
    int count = 0;
    char buffer[256];
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
        ++count;
    }
    return count;
}

bool DropToNobody() {
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Another user: a child process that drops to nobody, runs body and exits with its result.
// The child signals after body's first part and waits for the test's word before its second.
class OtherUser {
public:
    OtherUser(const std::function<int()>& prepare, const std::function<int()>& finish) {
        if (pipe2(ready_, O_CLOEXEC) != 0 || pipe2(go_, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            if (!DropToNobody()) {
                _exit(200);
            }
            const int prepared = prepare();
            char byte = 1;
            if (write(ready_[1], &byte, 1) != 1 || read(go_[0], &byte, 1) != 1) {
                _exit(201);
            }
            _exit(prepared != 0 ? prepared : finish());
        }
        char byte = 0;
        started_ = pid_ > 0 && read(ready_[0], &byte, 1) == 1;
    }

    ~OtherUser() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool started() const { return started_; }

    // Lets the child finish; its exit code, or -1.
    int Finish() {
        char byte = 1;
        if (write(go_[1], &byte, 1) != 1) {
            return -1;
        }
        int status = 0;
        waited_ = waitpid(pid_, &status, 0) == pid_;
        return waited_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool started_ = false;
    bool waited_ = false;
};

// The peer program, with its standard output readable.
class Peer {
public:
    explicit Peer(const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<char*> argv;
        std::string program = MESSAGE_PEER_PATH;
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
        unsigned thread = 0;
        unsigned registered = 0;
        if (output_ != nullptr && std::fscanf(output_, "%u %u", &thread, &registered) == 2) {
            threadId = thread;
        }
    }

    ~Peer() {
        if (pid_ > 0 && !Exited()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ != nullptr) {
            std::fclose(output_);
        }
    }

    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Exited() {
        if (exited_) {
            return true;
        }
        int status = 0;
        exited_ = pid_ <= 0 || waitpid(pid_, &status, WNOHANG) == pid_;
        return exited_;
    }

    std::optional<unsigned long> ReadNumber() {
        unsigned long number = 0;
        if (output_ == nullptr || std::fscanf(output_, "%lu", &number) != 1) {
            return std::nullopt;
        }
        return number;
    }

    DWORD threadId = 0;

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    bool exited_ = false;
};

// Runs body on a new thread, whose queue is made after the test has chosen the folders.
void OnFreshThread(const std::function<void()>& body) {
    std::thread(body).join();
}

// Each test gets its own temporary folder, and no runtime folder unless it makes one.
class QueueBoundary : public testing::Test {
protected:
    void SetUp() override {
        Save("TMPDIR", savedTemp_);
        Save("XDG_RUNTIME_DIR", savedRuntime_);
        char pattern[] = "/tmp/keyloom-boundary-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        setenv("TMPDIR", base_.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }

    void TearDown() override {
        Restore("TMPDIR", savedTemp_);
        Restore("XDG_RUNTIME_DIR", savedRuntime_);
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    static void SkipUnlessRoot() {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to act as another user (nobody)";
        }
    }

    std::string OwnFallbackFolder() const {
        return base_ + "/keyloom-" + std::to_string(static_cast<unsigned long>(geteuid()));
    }

    std::string base_;

private:
    static void Save(const char* name, std::optional<std::string>& saved) {
        const char* value = std::getenv(name);
        saved = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> savedTemp_;
    std::optional<std::string> savedRuntime_;
};

// Where a queue is named, for each shape the runtime and temporary folders can have.
TEST_F(QueueBoundary, QueueIsNamedOnlyInAFolderOfItsOwnUser) {
    struct Case {
        const char* what;
        bool needsRoot;
        // Prepares the folders under base; returns the folder the queue must be named in,
        // or "" when it must have no name.
        std::function<std::string(const std::string& base, const std::string& fallback)> prepare;
    };
    const auto makeRuntime = [](const std::string& base, mode_t mode) {
        const std::string runtime = base + "/run";
        mkdir(runtime.c_str(), 0700);
        chmod(runtime.c_str(), mode);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        return runtime;
    };
    const std::vector<Case> cases = {
        {"private runtime folder", false,
         [&](const std::string& base, const std::string&) { return makeRuntime(base, 0700); }},
        {"runtime folder others can enter", false,
         [&](const std::string& base, const std::string& fallback) {
             makeRuntime(base, 0711);
             return fallback;
         }},
        {"relative runtime folder", false,
         [](const std::string&, const std::string& fallback) {
             setenv("XDG_RUNTIME_DIR", "run", 1);
             return fallback;
         }},
        {"runtime folder is a link", false,
         [&](const std::string& base, const std::string& fallback) {
             const std::string real = makeRuntime(base, 0700);
             const std::string link = base + "/link";
             symlink(real.c_str(), link.c_str());
             setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
             return fallback;
         }},
        {"no runtime folder: own folder made under the temporary one", false,
         [](const std::string&, const std::string& fallback) { return fallback; }},
        {"own folder left wider than private", false,
         [](const std::string&, const std::string& fallback) {
             mkdir(fallback.c_str(), 0755);
             chmod(fallback.c_str(), 0755);
             return std::string();
         }},
        {"own folder's name is a link to a private folder", false,
         [](const std::string& base, const std::string& fallback) {
             const std::string real = base + "/elsewhere";
             mkdir(real.c_str(), 0700);
             symlink(real.c_str(), fallback.c_str());
             return std::string();
         }},
        {"runtime folder of another user", true,
         [&](const std::string& base, const std::string& fallback) {
             const std::string runtime = makeRuntime(base, 0700);
             chown(runtime.c_str(), kNobody, kNobody);
             return fallback;
         }},
        {"own folder made first by another user", true,
         [](const std::string&, const std::string& fallback) {
             mkdir(fallback.c_str(), 0700);
             chown(fallback.c_str(), kNobody, kNobody);
             return std::string();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            continue;  // the other rows still run; ownership by another user needs root
        }
        std::filesystem::remove_all(base_);
        ASSERT_EQ(mkdir(base_.c_str(), 0700), 0);
        unsetenv("XDG_RUNTIME_DIR");
        const std::string folder = c.prepare(base_, OwnFallbackFolder());

        ListenerThread listener;
        const std::string expected = folder.empty() ? "" : folder + "/" + QueueName(listener.id());
        EXPECT_EQ(ThreadQueuePath(listener.id()), expected);
        struct stat info;
        if (!expected.empty()) {
            ASSERT_EQ(lstat(expected.c_str(), &info), 0) << expected;
            EXPECT_TRUE(S_ISSOCK(info.st_mode));
        }
        // A queue without a name still takes posts from its own process.
        ASSERT_TRUE(PostThreadMessageW(listener.id(), WM_APP, 3, 0));
        EXPECT_EQ(listener.WaitFor(1).size(), 1u);
    }
}

// Another user binds the name every queue used to have, and tries the private one.
TEST_F(QueueBoundary, AnotherUserCannotTakeOrReachAQueueInTheRuntimeFolder) {
    SkipUnlessRoot();
    const std::string runtime = base_ + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    OnFreshThread([&] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // our queue, for the echo
        Peer peer({std::to_string(GetCurrentThreadId())});
        ASSERT_NE(peer.threadId, 0u);
        const std::string path = ThreadQueuePath(peer.threadId);
        ASSERT_FALSE(path.empty());

        int abstract = -1;
        OtherUser squatter(
            [&] {
                socklen_t length = 0;
                const sockaddr_un old = AbstractAddress(peer.threadId, &length);
                abstract = BoundSocket(old, length);
                const sockaddr_un own = PathAddress(path, &length);
                const int taken = BoundSocket(own, length);
                const Wire wire{kWireMagic, WM_APP + 1, 0, 0};
                const bool reached = SendRaw(path, &wire, sizeof wire);
                return (abstract < 0 ? 8 : 0) | (taken >= 0 ? 1 : 0) | (reached ? 2 : 0);
            },
            [&] { return CountWaiting(abstract) > 0 ? 4 : 0; });
        ASSERT_TRUE(squatter.started());

        ASSERT_TRUE(PostThreadMessageW(peer.threadId, WM_APP, 41, 7));
        ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));  // not the squatter's WM_APP + 1
        EXPECT_EQ(msg.wParam, 42u);
        // 1: took the private name, 2: reached the queue, 4: received the post, 8: setup.
        EXPECT_EQ(squatter.Finish(), 0);
        EXPECT_TRUE(PostThreadMessageW(peer.threadId, WM_QUIT, 0, 0));
    });
}

// Without a runtime folder, another user makes ours under the shared temporary folder first
// and waits in it: our queues go without a name, and posts to them from outside fail.
TEST_F(QueueBoundary, AQueueWhoseFolderIsSquattedHasNoNameAndPostsToItFail) {
    SkipUnlessRoot();
    ASSERT_EQ(chmod(base_.c_str(), 01777), 0);  // shared, as /tmp is
    const std::string folder = OwnFallbackFolder();
    {
        OtherUser maker([&] { return mkdir(folder.c_str(), 0777) == 0 ? 0 : 1; }, [] { return 0; });
        ASSERT_TRUE(maker.started());
        ASSERT_EQ(maker.Finish(), 0);
    }
    OnFreshThread([&] {
        Peer peer({std::to_string(GetCurrentThreadId())});
        ASSERT_NE(peer.threadId, 0u);
        EXPECT_EQ(ThreadQueuePath(peer.threadId), "");

        int squatted = -1;
        OtherUser squatter(
            [&] {
                socklen_t length = 0;
                const sockaddr_un address =
                    PathAddress(folder + "/" + QueueName(peer.threadId), &length);
                squatted = BoundSocket(address, length);
                return squatted < 0 ? 8 : 0;
            },
            [&] { return CountWaiting(squatted) > 0 ? 4 : 0; });
        ASSERT_TRUE(squatter.started());

        EXPECT_FALSE(PostThreadMessageW(peer.threadId, WM_APP, 1, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
        EXPECT_EQ(squatter.Finish(), 0);  // 4: the squatter got the post

        ListenerThread local;  // posts within the process still arrive
        ASSERT_TRUE(PostThreadMessageW(local.id(), WM_APP, 2, 0));
        EXPECT_EQ(local.WaitFor(1).size(), 1u);
    });
}

// A socket file already at a queue's path: left by a dead thread, by another user, or held.
TEST_F(QueueBoundary, ASocketFileAtTheNameIsTakenOverOnlyWhenItIsOursAndDead) {
    enum class Leftover { OursDead, OthersDead, OursLive };
    struct Case {
        const char* what;
        Leftover leftover;
        bool queueTakesName;
    };
    const Case cases[] = {
        {"left by a thread that died", Leftover::OursDead, true},
        {"left by another user", Leftover::OthersDead, false},
        {"held by a live socket", Leftover::OursLive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.leftover == Leftover::OthersDead && geteuid() != 0) {
            continue;  // needs root to give the file away
        }
        std::string path;
        OnFreshThread([&] {
            path = ThreadQueuePath(GetCurrentThreadId());
            ASSERT_FALSE(path.empty());
            socklen_t length = 0;
            const sockaddr_un address = PathAddress(path, &length);
            const int holder = BoundSocket(address, length);
            ASSERT_GE(holder, 0);
            if (c.leftover == Leftover::OthersDead) {
                ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
            }
            if (c.leftover != Leftover::OursLive) {
                close(holder);
            }

            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
            const Wire wire{kWireMagic, WM_APP + 7, 5, 0};
            SendRaw(path, &wire, sizeof wire);
            const bool arrived = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
            EXPECT_EQ(arrived, c.queueTakesName);
            if (arrived) {
                EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 7));
            }
            if (c.leftover == Leftover::OursLive) {
                EXPECT_EQ(CountWaiting(holder), 1);  // the live holder kept its name
                close(holder);
            }
        });
        // The queue removes its own socket file when its thread ends, and only its own.
        struct stat info;
        EXPECT_EQ(lstat(path.c_str(), &info) == 0, !c.queueTakesName);
        unlink(path.c_str());
    }
}

TEST_F(QueueBoundary, EndedThreadLeavesNoSocketFileAndPostsToItFail) {
    DWORD ended = 0;
    std::string path;
    OnFreshThread([&] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ended = GetCurrentThreadId();
        path = ThreadQueuePath(ended);
        struct stat info;
        EXPECT_EQ(lstat(path.c_str(), &info), 0);
    });
    ASSERT_FALSE(path.empty());
    struct stat info;
    EXPECT_NE(lstat(path.c_str(), &info), 0);
    EXPECT_FALSE(PostThreadMessageW(ended, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

// Datagrams that are not exactly one message are dropped, whatever their first bytes say.
TEST_F(QueueBoundary, DatagramsOfTheWrongSizeAreDropped) {
    OnFreshThread([&] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        const std::string path = ThreadQueuePath(GetCurrentThreadId());
        ASSERT_FALSE(path.empty());
        for (size_t size : {size_t{0}, size_t{8}, sizeof(Wire) - 1, sizeof(Wire) + 1,
                            sizeof(Wire) + 8, size_t{4096}}) {
            SCOPED_TRACE(size);
            // Starts as a whole, valid message would.
            std::vector<unsigned char> data(std::max(size, sizeof(Wire)), 0xAB);
            const Wire wrong{kWireMagic, WM_APP + 1, size, 0};
            std::memcpy(data.data(), &wrong, sizeof wrong);
            ASSERT_TRUE(SendRaw(path, data.data(), size));
            const Wire right{kWireMagic, WM_APP + 2, size, 0};
            ASSERT_TRUE(SendRaw(path, &right, sizeof right));
            ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
            EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        }
    });
}

// A peer posts 100,000 messages as fast as it can. Every pump pass takes in at most its
// bound, the queue stops at its limit, and a post beyond the limit fails with the quota error.
TEST_F(QueueBoundary, AFloodIsTakenInByBoundedPassesIntoACappedQueue) {
    OnFreshThread([&] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        const DWORD self = GetCurrentThreadId();
        Peer peer({std::to_string(self), "flood", "100000"});
        ASSERT_NE(peer.threadId, 0u);
        size_t largestStep = 0;
        size_t largestQueue = 0;
        const auto pass = [&] {
            const size_t before = PendingPostedMessages();
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            const size_t after = PendingPostedMessages();
            largestStep = std::max(largestStep, after - before);
            largestQueue = std::max(largestQueue, after);
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!peer.Exited() && std::chrono::steady_clock::now() < giveUp) {
            pass();
        }
        ASSERT_TRUE(peer.Exited());
        const std::optional<unsigned long> delivered = peer.ReadNumber();
        ASSERT_TRUE(delivered.has_value());
        EXPECT_GE(*delivered, kPostedMessageLimit);
        EXPECT_LT(*delivered, 100000u);  // the flood met the full queue
        for (int i = 0; i < 8; ++i) {
            pass();  // what still waits in the socket stays there
        }
        EXPECT_LE(largestStep, static_cast<size_t>(kDatagramsPerPumpPass));
        EXPECT_EQ(largestQueue, kPostedMessageLimit);
        EXPECT_EQ(PendingPostedMessages(), kPostedMessageLimit);

        EXPECT_FALSE(PostThreadMessageW(self, WM_APP + 1, 0, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.wParam, 0u);  // the flood's first message, in order
        EXPECT_TRUE(PostThreadMessageW(self, WM_APP + 1, 0, 0));
        // The quit request is not a posted message: it goes in even now.
        PostQuitMessage(3);
        EXPECT_EQ(GetMessageW(&msg, nullptr, WM_QUIT, WM_QUIT), FALSE);
        EXPECT_EQ(msg.wParam, 3u);
    });
}

}  // namespace
