/*
 * Splits what arrives on a descriptor into bounded lines: Fill appends whatever one read brings,
 * and Next hands out the complete ones.
 */
#include "LineReader.h"

#include <unistd.h>

#include <cerrno>

namespace keyloomctl {

void LineReader::Fill() {
    if (ended_) {
        return;
    }
    char buffer[1024];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        ended_ = true;
        // An unterminated last line gets its line end so that Next still returns it.
        if (!pending_.empty()) {
            pending_ += '\n';
        }
        return;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    // A line still without an end past 4096 bytes is cut and ended; its rest comes out later as
    // further lines.
    if (pending_.size() > kMaxLine && pending_.find('\n') == std::string::npos) {
        pending_.resize(kMaxLine);
        pending_ += '\n';
    }
}

std::optional<std::string> LineReader::Next() {
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string line = pending_.substr(0, std::min(end, kMaxLine));
    pending_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace keyloomctl
