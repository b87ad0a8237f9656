#include "OtherUserSegment.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kKeyFileAttempts = 16;
}  // namespace

OtherUserSegment::OtherUserSegment(const QByteArray& keyFile, Holder holder) {
    int ready[2];
    if (pipe(ready) != 0) {
        return;
    }
    const bool running = holder == Holder::kRunning;
    holder_ = fork();
    if (holder_ == 0) {
        // Only what is safe after fork in a threaded process, then _exit.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        // A segment already on the key (say one a killed editor of this user left behind for
        // a key file long gone) keeps the other user out of it. A key file with another inode
        // gives another key; each old one stays open, so its inode is not handed out again.
        int id = -1;
        for (int attempt = 0; id < 0 && attempt < kKeyFileAttempts; ++attempt) {
            if (attempt > 0 && unlink(keyFile.constData()) != 0) {
                _exit(3);
            }
            if (open(keyFile.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600) < 0) {
                _exit(3);
            }
            id = shmget(ftok(keyFile.constData(), 'Q'), 1, 0600 | IPC_CREAT | IPC_EXCL);
            if (id < 0 && errno != EEXIST) {
                _exit(3);
            }
        }
        if (id < 0 || (running && shmat(id, nullptr, SHM_RDONLY) == reinterpret_cast<void*>(-1))) {
            _exit(3);
        }
        const char done = 1;
        if (write(ready[1], &done, 1) != 1) {
            _exit(4);
        }
        if (running) {
            pause();
        }
        _exit(0);
    }
    close(ready[1]);
    char done = 0;
    // Also returns when the holder fails or was never started: its end closes the pipe.
    const bool made = holder_ > 0 && read(ready[0], &done, 1) == 1;
    close(ready[0]);
    if (made) {
        segment_ = shmget(ftok(keyFile.constData(), 'Q'), 0, 0);
        // Only a segment the other user made counts: one of this user's on a colliding key
        // would prove nothing.
        shmid_ds status{};
        if (segment_ >= 0 &&
            (shmctl(segment_, IPC_STAT, &status) != 0 || status.shm_perm.cuid != kNobody)) {
            segment_ = -1;
        }
    }
}

OtherUserSegment::~OtherUserSegment() {
    if (holder_ > 0) {
        kill(holder_, SIGKILL);
        waitpid(holder_, nullptr, 0);
    }
    if (segment_ >= 0) {
        shmctl(segment_, IPC_RMID, nullptr);
    }
}
