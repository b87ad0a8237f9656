// What belongs to this user alone on a machine shared with others (Linux): the private
// folder where thread queues are named and per-user locks are held.
#pragma once

#include <string>

namespace platform {

// $XDG_RUNTIME_DIR when it is absolute, ours and closed to others (no link); else
// keyloom-<uid> under the temporary folder ($TMPDIR, else /tmp), made 0700 if missing and
// refused when it belongs to another user, is wider than 0700, or is a link. Empty when
// this user has no such place.
std::string UserRuntimeFolder();

// The id of the user this process runs as, to scope names other users must not share.
unsigned long UserId();

// A lock only one process of this user holds at a time, named name, released by the kernel
// when its holder ends however it ends. Held from construction while held() says so.
class UserLock {
public:
    explicit UserLock(const std::string& name);
    ~UserLock();
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    bool held() const { return fd_ >= 0; }

    // False when there is no private folder to hold it in.
    bool available() const { return available_; }

private:
    int fd_ = -1;
    bool available_ = false;
};

}  // namespace platform
