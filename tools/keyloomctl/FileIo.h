// Reading what a person hands the tool and writing what it hands back: bounded reads,
// user-only files, never through a link.
#pragma once

#include <cstddef>
#include <string>

namespace keyloomctl {

// Documents, records and profile files are far below this.
constexpr std::size_t kMaxDocumentBytes = 16u * 1024u * 1024u;

// The whole file; throws CommandError (exit 1) naming the file when it cannot be read, is
// not a regular file or exceeds the limit.
std::string ReadDocumentFile(const std::string& path, std::size_t limit = kMaxDocumentBytes);
// Everything readable from fd until its end, bounded as above.
std::string ReadAll(int fd, std::size_t limit = kMaxDocumentBytes);
// Replaces path with content: a fresh user-only file in the same folder, flushed, renamed
// over. A link at path is replaced, never followed.
void WriteUserFile(const std::string& path, const std::string& content);

// The folder the running program lies in (from /proc/self/exe), with no trailing slash.
std::string ExecutableFolder();

// Whether the descriptor is readable now or within timeoutMs (a closed pipe counts).
bool WaitReadable(int fd, int timeoutMs);

}  // namespace keyloomctl

namespace keyloomctl {

// A pipe that wakes a waiting thread: Notify from any thread, Drain on the waiting one.
class WakePipe {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    int ReadFd() const { return fds_[0]; }
    void Notify();
    void Drain();

private:
    int fds_[2] = {-1, -1};
};

}  // namespace keyloomctl
