// Lines typed on a descriptor (standard input), read without blocking, each bounded.
#pragma once

#include <optional>
#include <string>

namespace keyloomctl {

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    int Fd() const { return ended_ ? -1 : fd_; }
    bool Ended() const { return ended_; }
    // Reads what is available now (call when Fd() is readable); then Next() hands out the
    // complete lines, without their line end. Over-long lines are cut.
    void Fill();
    std::optional<std::string> Next();

private:
    static constexpr std::size_t kMaxLine = 4096;
    int fd_;
    bool ended_ = false;
    std::string pending_;
};

}  // namespace keyloomctl
