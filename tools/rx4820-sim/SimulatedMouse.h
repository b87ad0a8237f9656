// A simulated RX-4820 plugged in under a HID path for as long as the object lives: the
// firmware model behind the platform's simulated HID device, with the description's reply
// latency and faults. Everything the host sends is logged; a report this mouse's driver
// should never send is recorded as a protocol violation for the test to fail on.
#pragma once

#include "Description.h"
#include "FaultInjector.h"
#include "ReplyScheduler.h"
#include "Rx4820Firmware.h"

#include <platform/testing/hid.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace rx4820sim {

class SimulatedMouse final : public platform::testing::SimulatedHidDevice {
public:
    // Throws std::runtime_error when path is taken.
    SimulatedMouse(std::wstring path, const Description& description);
    ~SimulatedMouse() override;

    SimulatedMouse(const SimulatedMouse&) = delete;
    SimulatedMouse& operator=(const SimulatedMouse&) = delete;

    const std::wstring& Path() const { return path_; }

    // Unsolicited reports, as the mouse sends them when a button changes its state.
    void ChangeStatus(uint8_t profile, uint8_t level, uint8_t rate);
    void SendStatusWord(uint16_t word);
    // Any bytes at all, for reports the driver must ignore. False when no handle of the
    // mouse is open to receive them.
    bool SendRaw(const std::vector<uint8_t>& report);
    // Unplugs the mouse: writes fail from now on and nothing more is sent.
    void Disconnect();

    // Every output report the mouse took, in order.
    std::vector<Report> Received() const;
    // Waits (up to timeout) until at least count reports were taken.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    // Writes that failed (fault or disconnection).
    unsigned RefusedWrites() const;
    std::vector<std::string> ProtocolViolations() const;

    Block KeyBlock() const;
    Block SettingsBlock() const;
    uint8_t CurrentProfile() const;
    std::array<uint8_t, wire::kProfiles> ProfileSettings() const;
    bool ModeOn() const;

    // platform::testing::SimulatedHidDevice
    void Attach(platform::testing::SimulatedHidPort* port) override;
    bool OnOutputReport(const unsigned char* report, std::size_t length) override;
    CHIDComm::_HID_ATTRIBUTES_CAPABILITES Attributes() const override;

private:
    bool Emit(const std::vector<uint8_t>& report);
    bool EmitLocked(const std::vector<uint8_t>& report);

    const std::wstring path_;
    const std::chrono::microseconds latency_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    Rx4820Firmware firmware_;
    FaultInjector faults_;
    platform::testing::SimulatedHidPort* port_ = nullptr;
    bool disconnected_ = false;
    std::vector<Report> log_;
    unsigned refusedWrites_ = 0;
    std::vector<std::string> violations_;

    // Last, so it stops before the state it reaches into goes away.
    ReplyScheduler scheduler_;
};

}  // namespace rx4820sim
