/*
 * Presents the firmware model as a HID device: the constructor registers it under its path, the
 * platform attaches a port, host writes arrive in OnOutputReport, and replies leave through the
 * port. One mutex guards the firmware, fault counters, log and disconnection flag, and it is held
 * for the whole of each write. A reply leaves at once under that lock, or later from the
 * scheduler's thread, which takes the lock again through Emit.
 */
#include "SimulatedMouse.h"

#include <algorithm>
#include <stdexcept>

namespace rx4820sim {
namespace {

constexpr unsigned short kVendorId = 0x4D19;
constexpr unsigned short kProductId = 0x0001;
constexpr unsigned short kVendorUsagePage = 0xFFBB;

std::vector<uint8_t> Bytes(const Report& report) {
    return std::vector<uint8_t>(report.begin(), report.end());
}

}  // namespace

// scheduler_ is the last member, so its thread starts after everything Emit touches exists. If
// registration throws, the members are torn down again, the scheduler first.
SimulatedMouse::SimulatedMouse(std::wstring path, const Description& description)
    : path_(std::move(path)),
      latency_(description.replyLatency),
      firmware_(description),
      faults_(description.faults),
      scheduler_([this](const std::vector<uint8_t>& report) { Emit(report); }) {
    if (!platform::testing::RegisterSimulatedHidDevice(path_, this)) {
        throw std::runtime_error("a simulated HID device is already registered there");
    }
}

// Unregistering first stops new writes. Cancelling then drops replies still due before the
// scheduler, destroyed first among the members, joins its thread.
SimulatedMouse::~SimulatedMouse() {
    platform::testing::UnregisterSimulatedHidDevice(path_);
    scheduler_.Cancel();
}

void SimulatedMouse::Attach(platform::testing::SimulatedHidPort* port) {
    std::lock_guard<std::mutex> lock(mutex_);
    port_ = port;
}

bool SimulatedMouse::OnOutputReport(const unsigned char* data, std::size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A malformed report is refused before the faults see it, so it counts toward no fault's skip
    // or count and is not logged.
    if (length != wire::kReportLength || data[0] != wire::kReportId) {
        violations_.push_back("malformed output report of " + std::to_string(length) + " bytes");
        ++refusedWrites_;
        return false;
    }
    Report command;
    std::copy_n(data, command.size(), command.begin());

    // Every fault aimed at this code counts the report here, even one that will then be refused.
    const std::vector<Fault> striking = faults_.Strike(command[1]);
    for (const Fault& fault : striking) {
        if (fault.kind == FaultKind::Disconnect) {
            // The flag stays set, so this write and every later one fails, and scheduled replies
            // are dropped when they come due.
            disconnected_ = true;
        }
    }
    const bool refuse = disconnected_ || std::any_of(striking.begin(), striking.end(), [](auto& f) {
                            return f.kind == FaultKind::FailWrite;
                        });
    if (refuse) {
        ++refusedWrites_;
        return false;
    }
    // The command is logged before the firmware runs, and waiters in WaitForReceived are woken;
    // they get the lock once this call returns.
    log_.push_back(command);
    received_.notify_all();

    std::string violation;
    // A violation is only recorded; the firmware still applies the command and may reply.
    std::optional<Report> reply = firmware_.Handle(command, &violation);
    if (!violation.empty()) {
        violations_.push_back(violation);
    }
    if (!reply) {
        return true;
    }
    auto delay = std::chrono::duration_cast<std::chrono::microseconds>(latency_);
    for (const Fault& fault : striking) {
        switch (fault.kind) {
            // The firmware has already applied the command, so only its reply is lost, and faults
            // later in the list are not applied.
            case FaultKind::NoReply:
                return true;
            case FaultKind::LateReply:
                // Delays add up: a latency of 5 ms plus two late-reply faults of 10 ms gives 25
                // ms.
                delay += fault.delay;
                break;
            case FaultKind::WrongCode:
                (*reply)[1] = fault.replyCode;
                break;
            case FaultKind::CorruptReply:
                // A byte index of 8 or more changes nothing.
                if (fault.byte < reply->size()) {
                    (*reply)[fault.byte] = fault.value;
                }
                break;
            case FaultKind::FailWrite:
            case FaultKind::Disconnect:
                break;
        }
    }
    if (delay.count() == 0) {
        // mutex_ is already held here, and Emit would lock it again, so the locked variant is
        // used.
        EmitLocked(Bytes(*reply));
    } else {
        // Sent later from the scheduler's thread through Emit, which checks the port and
        // disconnection only at that time.
        scheduler_.SendAt(ReplyScheduler::Clock::now() + delay, Bytes(*reply));
    }
    return true;
}

CHIDComm::_HID_ATTRIBUTES_CAPABILITES SimulatedMouse::Attributes() const {
    return {kVendorId, kProductId, 0x0100, kVendorUsagePage, 0x0001};
}

void SimulatedMouse::ChangeStatus(uint8_t profile, uint8_t level, uint8_t rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    firmware_.SetStatus(profile, level, rate);
    EmitLocked(Bytes(firmware_.StatusReport()));
}

void SimulatedMouse::SendStatusWord(uint16_t word) {
    // Little-endian: 0x1234 puts 0x34 in byte 2 and 0x12 in byte 3, and bytes 4 to 7 are 0.
    Report report{wire::kReportId, wire::kStatusWord, static_cast<uint8_t>(word & 0xFF),
                  static_cast<uint8_t>(word >> 8)};
    Emit(Bytes(report));
}

bool SimulatedMouse::SendRaw(const std::vector<uint8_t>& report) {
    // Passed on as given, with no length or report id check.
    return Emit(report);
}

void SimulatedMouse::Disconnect() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the flag changes. Replies already scheduled are dropped when they come due, because
    // EmitLocked checks the flag.
    disconnected_ = true;
}

bool SimulatedMouse::Emit(const std::vector<uint8_t>& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    return EmitLocked(report);
}

bool SimulatedMouse::EmitLocked(const std::vector<uint8_t>& report) {
    // Fails when no port is attached, after disconnection, or when the port refuses the report.
    return port_ != nullptr && !disconnected_ &&
           port_->EmitInputReport(report.data(), report.size());
}

std::vector<Report> SimulatedMouse::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

bool SimulatedMouse::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before waiting, so reports already taken count. False means the
    // timeout passed first.
    return received_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

unsigned SimulatedMouse::RefusedWrites() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refusedWrites_;
}

std::vector<std::string> SimulatedMouse::ProtocolViolations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return violations_;
}

Block SimulatedMouse::KeyBlock() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so the caller gets a consistent block while host writes
    // may still run.
    return *firmware_.Block(wire::kKeysBlock);
}

Block SimulatedMouse::SettingsBlock() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return *firmware_.Block(wire::kSettingsBlock);
}

uint8_t SimulatedMouse::CurrentProfile() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_.CurrentProfile();
}

std::array<uint8_t, wire::kProfiles> SimulatedMouse::ProfileSettings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_.ProfileSettings();
}

bool SimulatedMouse::ModeOn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_.ModeOn();
}

}  // namespace rx4820sim
