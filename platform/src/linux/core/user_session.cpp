// This user's private folder and the locks held in it.
#include "platform/user_session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// A folder of this user that no other user can enter, and not a link to one.
bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string UserRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string folder = WithoutTrailingSlashes(runtime);
        if (IsPrivateFolder(folder)) {
            return folder;
        }
    }
    const char* temp = std::getenv("TMPDIR");
    const std::string base = WithoutTrailingSlashes(
        temp != nullptr && temp[0] == '/' ? std::string(temp) : std::string("/tmp"));
    const std::string folder = base + "/keyloom-" + std::to_string(UserId());
    // Another user may have made it first in a shared folder: then it is refused below.
    if (mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return std::string();
    }
    return IsPrivateFolder(folder) ? folder : std::string();
}

unsigned long UserId() {
    return static_cast<unsigned long>(geteuid());
}

UserLock::UserLock(const std::string& name) {
    const std::string folder = UserRuntimeFolder();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        return;
    }
    available_ = true;
    const std::string path = folder + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
        flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

UserLock::~UserLock() {
    // The file stays: removing it could let two holders lock two different files.
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace platform
