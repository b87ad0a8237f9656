#include "OtherUserSegment.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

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
        const int fd = open(keyFile.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        const int id = fd >= 0 ? shmget(ftok(keyFile.constData(), 'Q'), 1, 0600 | IPC_CREAT) : -1;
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
