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
    // Each strikes every report of command (or of any command with kAnyCommand) until
    // narrowed with After and Times.
    static Fault NoReply(uint8_t command) { return Make(FaultKind::NoReply, command); }
    static Fault LateReply(uint8_t command, std::chrono::milliseconds by) {
        Fault fault = Make(FaultKind::LateReply, command);
        fault.delay = by;
        return fault;
    }
    static Fault WrongCode(uint8_t command, uint8_t code) {
        Fault fault = Make(FaultKind::WrongCode, command);
        fault.replyCode = code;
        return fault;
    }
    static Fault CorruptReply(uint8_t command, unsigned reportByte, uint8_t newValue) {
        Fault fault = Make(FaultKind::CorruptReply, command);
        fault.byte = reportByte;
        fault.value = newValue;
        return fault;
    }
    static Fault FailWrite(uint8_t command) { return Make(FaultKind::FailWrite, command); }
    static Fault Disconnect(uint8_t command) { return Make(FaultKind::Disconnect, command); }

    // Lets the first reports of its command pass.
    Fault After(unsigned reports) const {
        Fault fault = *this;
        fault.skip = reports;
        return fault;
    }
    // Strikes only this many reports.
    Fault Times(unsigned reports) const {
        Fault fault = *this;
        fault.count = reports;
        return fault;
    }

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

private:
    static Fault Make(FaultKind kind, uint8_t command) {
        Fault fault;
        fault.kind = kind;
        fault.command = command;
        return fault;
    }
};

}  // namespace rx4820sim
