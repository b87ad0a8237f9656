/*
 * Bounded reading and link-avoiding writing of the files a person hands the tool, plus two helpers
 * for wait loops. Descriptor closes a descriptor on every exit path unless release hands it out.
 * ReadDocumentFile opens and checks a file, then lets ReadAll enforce the byte limit.
 * WriteUserFile writes into a fresh temporary beside the target and renames it over. WakePipe lets
 * any thread make a pipe readable so that a poll on ReadFd returns, and the waiting thread empties
 * it with Drain.
 */
#include "FileIo.h"

#include "Io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace keyloomctl {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership so the caller can close the descriptor itself and check the result, as
    // WriteUserFile does.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

std::string Reason() {
    return std::strerror(errno);
}

bool WriteFully(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        // write may take only part of the rest; the loop resumes from done and retries after a
        // signal interruption.
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ReadAll(int fd, std::size_t limit) {
    std::string content;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Failed("cannot read: " + Reason());
        }
        if (n == 0) {
            return content;
        }
        // Checked before appending, so content never exceeds limit: with a 16 MiB limit, a read
        // that would bring the total one byte over throws.
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            throw Failed("input larger than " + std::to_string(limit) + " bytes");
        }
        content.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

std::string ReadDocumentFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps open from hanging on a FIFO; the fstat check below then refuses it.
    Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        throw Failed(path + ": " + Reason());
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw Failed(path + ": not a regular file");
    }
    // An early refusal from the recorded size; ReadAll still bounds the read in case the file
    // grows meanwhile.
    if (static_cast<std::size_t>(info.st_size) > limit) {
        throw Failed(path + ": larger than " + std::to_string(limit) + " bytes");
    }
    try {
        return ReadAll(fd.get(), limit);
    } catch (const CommandError& error) {
        throw Failed(path + ": " + error.what());
    }
}

void WriteUserFile(const std::string& path, const std::string& content) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::random_device random;
    std::string temporary;
    int created = -1;
    for (int attempt = 0; attempt < 16 && created < 0; ++attempt) {
        // Without a slash, folder is "." and gets its own slash: "notes" yields
        // "./.keyloomctl-<n>.tmp", and "a/b" yields "a/.keyloomctl-<n>.tmp". Either way the rename
        // stays within one folder.
        temporary = folder + (slash == std::string::npos ? "/" : "") + ".keyloomctl-" +
                    std::to_string(random()) + ".tmp";
        // Exclusive creation: nothing (and no link) of that name is ever reused.
        created =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created < 0 && errno != EEXIST) {
            throw Failed(path + ": " + Reason());
        }
    }
    if (created < 0) {
        throw Failed(path + ": no temporary file could be created");
    }
    Descriptor fd(created);
    const bool written = WriteFully(fd.get(), content) && fsync(fd.get()) == 0;
    const int closed = close(fd.release());
    if (!written || closed != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        // errno is taken before unlink can change it.
        const std::string reason = Reason();
        unlink(temporary.c_str());
        throw Failed(path + ": " + reason);
    }
}

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the length comes from n; "/opt/k/bin/keyloomctl" gives
    // "/opt/k/bin".
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool WaitReadable(int fd, int timeoutMs) {
    if (fd < 0) {
        return false;
    }
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
        const int n = poll(&entry, 1, timeoutMs);
        // An interrupted poll starts again with the full time-out; a time-out (0) or another error
        // gives false.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n > 0;
    }
}

}  // namespace keyloomctl

namespace keyloomctl {

WakePipe::WakePipe() {
    // Non-blocking ends, so Notify never blocks on a full pipe and Drain stops once the pipe is
    // empty; O_CLOEXEC keeps the pipe out of spawned programs.
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw Failed(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
}

WakePipe::~WakePipe() {
    close(fds_[0]);
    close(fds_[1]);
}

void WakePipe::Notify() {
    const char byte = 1;
    // A full pipe already wakes the reader.
    [[maybe_unused]] const ssize_t n = write(fds_[1], &byte, 1);
}

void WakePipe::Drain() {
    char buffer[256];
    while (read(fds_[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace keyloomctl
