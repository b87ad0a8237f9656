// The RX-4820's firmware as a plain state machine: one output report in, at most one
// input report out. No threads, no timing, no faults.
#pragma once

#include "Description.h"

#include <array>
#include <optional>
#include <string>

namespace rx4820sim {

using Report = std::array<uint8_t, wire::kReportLength>;

class Rx4820Firmware {
public:
    explicit Rx4820Firmware(const Description& description);

    // The reply to a well-formed output report, nothing for commands that get none.
    // violation receives a text for a report no driver of this mouse should send.
    std::optional<Report> Handle(const Report& command, std::string* violation);

    // The status report the mouse sends on its own or in answer to code 0x20.
    Report StatusReport() const;
    // Changes what the mouse reports, as its buttons would.
    void SetStatus(uint8_t profile, uint8_t level, uint8_t rate);

    const rx4820sim::Block* Block(uint8_t number) const;
    uint8_t CurrentProfile() const { return currentProfile_; }
    const std::array<uint8_t, wire::kProfiles>& ProfileSettings() const { return profileSettings_; }
    bool ModeOn() const { return modeOn_; }

private:
    Report Erase(const Report& command);
    Report WriteChunk(const Report& command);
    Report ReadChunk(const Report& command);
    Report Status(const Report& command);
    Report SetNibbles(const Report& command, bool high);
    rx4820sim::Block* MutableBlock(uint8_t number);

    Description description_;
    rx4820sim::Block keyBlock_;
    rx4820sim::Block settingsBlock_;
    uint8_t currentProfile_;
    std::array<uint8_t, wire::kProfiles> profileSettings_;
    bool modeOn_ = false;
};

}  // namespace rx4820sim
