/*
 * Finds and opens the mice the driver can talk to. DeviceSession loads the driver library and
 * registers the driver, or sets up the simulated mouse. Scan lists the vendor's HID nodes (or the
 * simulated path), probes each one with the driver, and sorts them into answering mice and nodes
 * the system refuses, taking the reason from DiagnoseOpen. ChoosePath picks one path from these,
 * and OpenDevice turns a path into the driver's device object, which is released when it goes out
 * of scope. Under --simulate the session saves the simulated state when it ends.
 */
#include "DeviceAccess.h"

#include "FileIo.h"

#include <JQDriverInfo.h>
#include <Utf8Conversion.h>

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace keyloomctl {
namespace {

// The number of HID devices looked at; far above any desk.
constexpr std::size_t kMaxCandidates = 256;

// Example: match bytes 0x34 and 0x12 give vendor 0x1234.
uint16_t VendorOf(const JQDriverInfo& driver) {
    // The first two of the descriptor's match bytes: the USB vendor, low byte first.
    return static_cast<uint16_t>(driver.deviceIds[0] | (driver.deviceIds[1] << 8));
}

// Lists each distinct HID node of the vendor, of any product (product 0 in hid_enumerate matches
// all), in enumeration order and capped at kMaxCandidates. If hidapi fails to start, the list is
// empty, and Scan treats that like finding no mouse.
std::vector<std::string> VendorNodes(uint16_t vendor) {
    std::vector<std::string> paths;
    if (hid_init() != 0) {
        return paths;
    }
    hid_device_info* all = hid_enumerate(vendor, 0);
    // The set keeps a path that enumeration reports twice from being probed twice.
    std::set<std::string> seen;
    for (const hid_device_info* info = all; info != nullptr && paths.size() < kMaxCandidates;
         info = info->next) {
        if (info->path != nullptr && seen.insert(info->path).second) {
            paths.emplace_back(info->path);
        }
    }
    // The paths were copied into strings, so the enumeration list can be freed before returning.
    hid_free_enumeration(all);
    return paths;
}

}  // namespace

std::string DiagnoseOpen(const std::string& path) {
    // The node is opened and closed at once, only to learn errno. O_NONBLOCK keeps the open from
    // waiting on the device, and O_NOCTTY keeps it from becoming a controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        close(fd);
        return {};
    }
    // errno is copied before any other call can change it.
    const int error = errno;
    if (error == EACCES || error == EPERM) {
        return "permission denied: this user may not read and write " + path +
               ". Install the suite's udev rule (the package puts it in "
               "/usr/lib/udev/rules.d/70-keyloom.rules), run 'sudo udevadm control --reload', "
               "then unplug the mouse and plug it in again.";
    }
    // Any other error, such as ENOENT after the node vanished, gives strerror's text followed by a
    // hint.
    return std::string(std::strerror(error)) + " (is the mouse still plugged in?)";
}

// Members are built in their declared order, so library_ is loaded before RegisterDriver reads it.
DeviceSession::DeviceSession(const DeviceOptions& options, const Io& io)
    : io_(io),
      simulated_(options.simulate ? std::make_unique<SimulatedMouseHost>(options.simulateState)
                                  : nullptr),
      library_(kDriverLibrary),
      driver_(RegisterDriver(library_)),
      options_(options) {
    // This is thrown from the constructor body, so the destructor does not run; simulated_ is null
    // in this case anyway.
    if (!options.simulate && !options.simulateState.empty()) {
        throw Usage("--simulate-state needs --simulate");
    }
}

DeviceSession::~DeviceSession() {
    if (simulated_ == nullptr) {
        return;
    }
    // A CommandError from saving is reported on io.err rather than let out of the destructor.
    try {
        simulated_->Save();
    } catch (const CommandError& error) {
        io_.err << "keyloomctl: " << error.what() << "\n";
    }
}

DeviceScan DeviceSession::Scan() const {
    DeviceScan scan;
    const std::string model = text::WideToUtf8(driver_->modelName);
    std::vector<std::string> candidates;
    if (simulated_ != nullptr) {
        candidates.push_back(text::WideToUtf8(SimulatedMouseHost::kPath));
    } else {
        candidates = VendorNodes(VendorOf(*driver_));
    }
    for (const std::string& path : candidates) {
        // ProbeDevice returns 0 for a node that does not answer; any other value is the mouse's
        // unique id, which 'devices' shows.
        const uint64_t uniqueId = driver_->ProbeDevice(text::Utf8ToWide(path).c_str());
        if (uniqueId != 0) {
            scan.mice.push_back({path, model, uniqueId});
            continue;
        }
        // A mouse has several HID interfaces and only one answers; the others matter only
        // when the system keeps us from opening them.
        std::string reason = simulated_ != nullptr ? std::string() : DiagnoseOpen(path);
        if (!reason.empty()) {
            scan.unreachable.push_back({path, reason});
        }
    }
    return scan;
}

std::string DeviceSession::ChoosePath() const {
    // --device is used as given, with no scan or probe; a wrong path shows up only when OpenDevice
    // fails.
    if (!options_.device.empty()) {
        return options_.device;
    }
    const DeviceScan scan = Scan();
    if (!scan.mice.empty()) {
        return scan.mice.front().path;
    }
    // Only the first refused node is named, because its reason carries the fix.
    if (!scan.unreachable.empty()) {
        throw Failed("no mouse could be opened: " + scan.unreachable.front().path + ": " +
                     scan.unreachable.front().reason);
    }
    throw Failed("no " + text::WideToUtf8(driver_->modelName) +
                 " found (is it plugged in? try 'keyloomctl devices', or --simulate)");
}

OpenDevice::OpenDevice(JQDriverInfo& driver, const std::string& path)
    : driver_(driver), device_(nullptr), path_(path) {
    try {
        // CreateDevice may throw a C string, which is reported as running out of memory; a null
        // result means the device did not open.
        device_ = driver.CreateDevice(text::Utf8ToWide(path).c_str());
    } catch (const char*) {
        throw Failed("out of memory opening " + path);
    }
    if (device_ == nullptr) {
        std::string why = DiagnoseOpen(path);
        throw Failed("cannot open " + path + (why.empty() ? "" : ": " + why));
    }
}

OpenDevice::~OpenDevice() {
    // device_ is never null here, because the constructor throws instead of finishing without a
    // device.
    driver_.ReleaseDevice(device_);
}

}  // namespace keyloomctl
