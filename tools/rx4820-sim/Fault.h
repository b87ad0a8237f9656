// Faults the simulated mouse can inject, each aimed at the reports of one command code.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

namespace rx4820sim {

enum class FaultKind {
    NoReply,       // the command takes effect, its reply is lost
    LateReply,     // the reply comes delay later than usual
    WrongCode,     // the reply carries replyCode instead of the command's code
    CorruptReply,  // report byte `byte` of the reply becomes `value`
    FailWrite,     // the host's Write fails; the mouse never sees the report
    Disconnect,    // the mouse is gone from this report on: writes fail, nothing is sent
};

constexpr uint8_t kAnyCommand = 0;
constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

struct Fault {
    FaultKind kind = FaultKind::NoReply;
    // The command code whose reports it strikes, or kAnyCommand.
    uint8_t command = kAnyCommand;
    // Reports of that command that pass untouched first.
    unsigned skip = 0;
    // Reports it strikes after that.
    unsigned count = kForever;
    std::chrono::milliseconds delay{0};
    uint8_t replyCode = 0;
    unsigned byte = 0;
    uint8_t value = 0;
};

}  // namespace rx4820sim
