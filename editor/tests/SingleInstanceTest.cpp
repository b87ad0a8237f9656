// One editor per user: exact within a user, blind to every other user's segments.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <grp.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "OtherUserSegment.h"
#include "startup/SingleInstance.h"

namespace {

constexpr uid_t kNobody = OtherUserSegment::kNobody;
const QString kKey = QStringLiteral("26258AE5-3940-466D-8B0B-7C21B7C54EF8");

// The System V key Qt uses for a segment: its key file's inode and device, cut to 32 bits.
key_t systemKey(const QString& nativeKey) {
    return ftok(QFile::encodeName(nativeKey).constData(), 'Q');
}

// Each test has its own temporary folder, shared with other users as /tmp is, and no
// runtime folder: the lock and the segment's key file both live below it.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        saved(savedTemp, "TMPDIR");
        saved(savedRuntime, "XDG_RUNTIME_DIR");
        ASSERT_TRUE(temp.isValid());
        ASSERT_EQ(chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
        qputenv("TMPDIR", temp.path().toUtf8());
        qunsetenv("XDG_RUNTIME_DIR");
    }

    void TearDown() override {
        restore(savedTemp, "TMPDIR");
        restore(savedRuntime, "XDG_RUNTIME_DIR");
    }

    static void saved(std::optional<QByteArray>& into, const char* name) {
        into = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                               : std::nullopt;
    }
    static void restore(const std::optional<QByteArray>& value, const char* name) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

    QTemporaryDir temp;

private:
    std::optional<QByteArray> savedTemp;
    std::optional<QByteArray> savedRuntime;
};

TEST_F(SingleInstanceTest, OnlyOneHolderPerUserAndTheNextOneAfterIt) {
    auto first = std::make_unique<SingleInstance>(kKey);
    ASSERT_TRUE(first->acquire());
    SingleInstance second(kKey);
    EXPECT_FALSE(second.acquire());
    first.reset();
    SingleInstance third(kKey);
    EXPECT_TRUE(third.acquire());
}

// A killed holder leaves its segment and its lock file: neither keeps the next one out.
TEST_F(SingleInstanceTest, AKilledHolderDoesNotLockTheNextOneOut) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        SingleInstance instance(kKey);
        const char acquired = instance.acquire() ? 1 : 0;
        if (write(ready[1], &acquired, 1) != 1) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    char acquired = 0;
    ASSERT_EQ(read(ready[0], &acquired, 1), 1);
    EXPECT_EQ(acquired, 1);
    SingleInstance whileItRuns(kKey);
    EXPECT_FALSE(whileItRuns.acquire());
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    SingleInstance next(kKey);
    EXPECT_TRUE(next.acquire());
}

TEST_F(SingleInstanceTest, TheSegmentIsThisUsersOnly) {
    SingleInstance instance(kKey);
    ASSERT_TRUE(instance.acquire());
    const int id = shmget(systemKey(instance.nativeKey()), 0, 0);
    ASSERT_GE(id, 0);
    shmid_ds info{};
    ASSERT_EQ(shmctl(id, IPC_STAT, &info), 0);
    EXPECT_EQ(info.shm_perm.uid, geteuid());
    EXPECT_EQ(info.shm_perm.mode & 077, 0u);
}

// Another user holds a segment under the very System V key this user's editor gets (as a
// colliding key file inode gives it), while running or left behind by a killed editor.
TEST_F(SingleInstanceTest, AnotherUsersSegmentOnTheSameKeyDoesNotStopThisUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user (nobody)";
    }
    using Holder = OtherUserSegment::Holder;
    for (const Holder holder : {Holder::kRunning, Holder::kLeftBehind}) {
        SCOPED_TRACE(holder == Holder::kRunning ? "running" : "left behind");
        const QByteArray keyFile = QFile::encodeName(SingleInstance(kKey).nativeKey());
        {
            const OtherUserSegment theirs(keyFile, holder);
            ASSERT_GE(theirs.id(), 0);
            SingleInstance mine(kKey);
            EXPECT_TRUE(mine.acquire());
            SingleInstance secondOfMine(kKey);
            EXPECT_FALSE(secondOfMine.acquire());  // still exact within this user
        }
        QFile::remove(QFile::decodeName(keyFile));
    }
}

// The case above needs the other user to get the key. A segment this user left on it (a
// killed editor's, for a key file long gone whose inode matched) must not stand in the way.
TEST_F(SingleInstanceTest, AnotherUsersSegmentIsMadeWhereThisUserLeftOneOnTheKey) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user (nobody)";
    }
    const QByteArray keyFile = QFile::encodeName(SingleInstance(kKey).nativeKey());
    {
        QFile made(QFile::decodeName(keyFile));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(chown(keyFile.constData(), kNobody, kNobody), 0);  // as if the other user made it
    // Removed however the test ends; when the key was taken already, that segment stays.
    struct MadeHere {
        int id;
        ~MadeHere() {
            if (id >= 0) {
                shmctl(id, IPC_RMID, nullptr);
            }
        }
    } const left{shmget(systemKey(QFile::decodeName(keyFile)), 1, 0600 | IPC_CREAT | IPC_EXCL)};
    ASSERT_TRUE(left.id >= 0 || errno == EEXIST);  // either way the key is taken
    const OtherUserSegment theirs(keyFile, OtherUserSegment::Holder::kLeftBehind);
    ASSERT_GE(theirs.id(), 0);
    EXPECT_NE(theirs.id(), left.id);
    SingleInstance mine(kKey);
    EXPECT_TRUE(mine.acquire());
}

// Keys are per user: another user's editor names another segment.
TEST_F(SingleInstanceTest, AnotherUsersKeyIsNotThisUsers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user (nobody)";
    }
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t other = fork();
    if (other == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        const QByteArray key = SingleInstance(kKey).nativeKey().toUtf8();
        _exit(write(answer[1], key.constData(), static_cast<size_t>(key.size())) == key.size() ? 0
                                                                                               : 3);
    }
    close(answer[1]);
    QByteArray theirs;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(answer[0], buffer, sizeof buffer)) > 0) {
        theirs.append(buffer, static_cast<int>(got));
    }
    close(answer[0]);
    int status = 0;
    waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(theirs.isEmpty());
    EXPECT_NE(theirs, SingleInstance(kKey).nativeKey().toUtf8());
}

}  // namespace
