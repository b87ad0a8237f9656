/*
 * A handle on a simulated device. The device's entry pushes reports in through QueueInputReport
 * and MarkDeviceGone, the one reader thread takes them in ReadInputReport, and CancelRead wakes
 * that reader; all of these share the queue and the two flags under mutex_, with changed_
 * signalling each change. Writes, requests for the current report and attribute queries go
 * straight to the entry. The connection adds itself to its entry in Open and removes itself in the
 * destructor.
 */
#include "simulated_connection.h"

#include "simulated_device_entry.h"

#include <algorithm>
#include <cstring>

namespace platform::hid {

std::unique_ptr<SimulatedConnection> SimulatedConnection::Open(
    std::shared_ptr<SimulatedDeviceEntry> entry) {
    // The connection is built first so that the entry is handed its final address; if the entry
    // refuses, the unique_ptr destroys it here.
    std::unique_ptr<SimulatedConnection> connection(new SimulatedConnection(entry));
    if (!entry->AddConnection(connection.get())) {
        return nullptr;
    }
    return connection;
}

SimulatedConnection::SimulatedConnection(std::shared_ptr<SimulatedDeviceEntry> entry)
    : entry_(std::move(entry)) {}

SimulatedConnection::~SimulatedConnection() {
    entry_->RemoveConnection(this);
}

bool SimulatedConnection::Write(const unsigned char* report, std::size_t length,
                                unsigned long /*timeoutMs*/) {
    return entry_->DeliverOutputReport(report, length);
}

long SimulatedConnection::ReadInputReport(unsigned char* buffer, std::size_t capacity) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers spurious wake-ups and reports queued before the wait began.
    changed_.wait(lock, [this] { return cancelled_ || deviceGone_ || !reports_.empty(); });
    // Cancellation or loss of the device takes precedence over any reports still queued, which are
    // never delivered.
    if (cancelled_ || deviceGone_) {
        return -1;
    }
    const std::vector<unsigned char> report = std::move(reports_.front());
    reports_.pop_front();
    // Like a read into a short buffer: the rest of the report is cut off.
    const std::size_t length = std::min(report.size(), capacity);
    // Example: a 70-byte report read into a 65-byte buffer copies and returns 65.
    std::memcpy(buffer, report.data(), length);
    // An empty queued report returns 0, not -1, so the reader carries on.
    return static_cast<long>(length);
}

void SimulatedConnection::CancelRead() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting the flag under the lock means a reader between its predicate check and its wait
    // cannot miss this notify.
    cancelled_ = true;
    changed_.notify_all();
}

long SimulatedConnection::RequestInputReport(unsigned char* buffer, std::size_t capacity) {
    const std::size_t length = entry_->RequestInputReport(buffer, capacity);
    // The entry's 0 for no report becomes the -1 the interface expects.
    return length == 0 ? -1 : static_cast<long>(length);
}

bool SimulatedConnection::Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    return entry_->Attributes(attributes);
}

void SimulatedConnection::QueueInputReport(const unsigned char* report, std::size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The bytes are copied, so the caller may reuse its buffer at once.
    reports_.emplace_back(report, report + length);
    changed_.notify_all();
}

void SimulatedConnection::MarkDeviceGone() {
    std::lock_guard<std::mutex> lock(mutex_);
    // From now on every ReadInputReport returns -1, whatever is queued.
    deviceGone_ = true;
    changed_.notify_all();
}

}  // namespace platform::hid
