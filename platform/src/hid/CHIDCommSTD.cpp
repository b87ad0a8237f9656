/*
 * Implements CHIDCommSTD on top of HidConnection. Open builds a HidDeviceSession, which holds the
 * connection and a reader thread, and keeps it in m_hDevice; every other method casts the handle
 * back with SessionOf. The reader runs ThreadProc, which hands each input report to OnReport until
 * ReadInputReport returns -1. Close cancels that read, joins the reader and only then frees the
 * session, so m_hDevice is non-null exactly between a successful Open and Close. Write and Read
 * are synchronous, and any non-null overlapped argument is refused.
 */
#include <HIDComm.h>

#include "hid_connection.h"
#include "hid_device_session.h"

#include <cstring>
#include <memory>
#include <system_error>

namespace {

constexpr long kSuccess = 0;
constexpr long kFailure = -1;
// MakeHIDReport refuses payloads longer than this; with the report ID in front, a report is at
// most 65 bytes, the size of the reader's buffer.
constexpr std::size_t kMaxReportData = 64;
// Largest input report: report ID and 64 bytes.
constexpr std::size_t kInputBufferSize = 65;

// The handle is either null (no device open) or a session created by Open.
platform::hid::HidDeviceSession* SessionOf(HANDLE device) {
    return static_cast<platform::hid::HidDeviceSession*>(device);
}

}  // namespace

CHIDCommSTD::CHIDCommSTD() : m_hDevice(nullptr) {}

CHIDCommSTD::~CHIDCommSTD() {
    Close();
}

// Opening while a device is open closes it first; on any failure m_hDevice is left null.
long CHIDCommSTD::Open(const wchar_t* path) {
    if (m_hDevice != nullptr) {
        Close();
    }
    if (path == nullptr) {
        return kFailure;
    }
    // Until the reader has started, the unique_ptr owns the session, so each early return frees it
    // and its connection.
    auto session = std::make_unique<platform::hid::HidDeviceSession>();
    session->connection = platform::hid::OpenHidConnection(path);
    if (!session->connection) {
        return kFailure;
    }
    // The handle is set before the reader starts, and cleared only after it has ended.
    m_hDevice = session.get();
    try {
        // The lambda captures this, and ThreadProc finds its session through m_hDevice, which is
        // why the handle is set first.
        session->reader = std::thread([this] { ThreadProc(); });
    } catch (const std::system_error&) {
        m_hDevice = nullptr;
        return kFailure;
    }
    session.release();  // owned through m_hDevice until Close
    return kSuccess;
}

long CHIDCommSTD::Close() {
    platform::hid::HidDeviceSession* session = SessionOf(m_hDevice);
    if (session == nullptr) {
        return kFailure;
    }
    // Close from inside OnReport runs on the reader thread, and joining it there would wait on
    // itself.
    if (session->reader.get_id() == std::this_thread::get_id()) {
        return kFailure;  // from OnReport: the reader cannot wait for itself
    }
    // Taking ownership deletes the session, and with it the connection, when Close returns, after
    // the reader has stopped using them.
    const std::unique_ptr<platform::hid::HidDeviceSession> owned(session);
    // Without this, a reader blocked in ReadInputReport would never return and the join would
    // hang.
    owned->connection->CancelRead();
    if (owned->reader.joinable()) {
        owned->reader.join();
    }
    m_hDevice = nullptr;
    return kSuccess;
}

// The report must start with its report ID. The connection only reports all or nothing, so success
// always counts the whole length as written.
long CHIDCommSTD::Write(const void* data, unsigned length, unsigned long* written,
                        _OVERLAPPED* overlapped, unsigned long timeoutMs) {
    platform::hid::HidDeviceSession* session = SessionOf(m_hDevice);
    if (session == nullptr || data == nullptr || length == 0 || overlapped != nullptr) {
        return kFailure;
    }
    if (!session->connection->Write(static_cast<const unsigned char*>(data), length, timeoutMs)) {
        return kFailure;
    }
    if (written != nullptr) {
        *written = length;
    }
    return kSuccess;
}

// This asks the device for its current input report rather than taking from the reader's stream,
// so it does not compete with the reader; data[0] carries the report ID and the time-out is
// ignored.
long CHIDCommSTD::Read(void* data, unsigned length, unsigned long* read, _OVERLAPPED* overlapped,
                       unsigned long /*timeoutMs*/) {
    platform::hid::HidDeviceSession* session = SessionOf(m_hDevice);
    if (session == nullptr || data == nullptr || length == 0 || overlapped != nullptr) {
        return kFailure;
    }
    const long received =
        session->connection->RequestInputReport(static_cast<unsigned char*>(data), length);
    if (received <= 0) {
        return kFailure;
    }
    if (read != nullptr) {
        *read = static_cast<unsigned long>(received);
    }
    return kSuccess;
}

long CHIDCommSTD::GetHIDAttCap(_HID_ATTRIBUTES_CAPABILITES* attributes) {
    platform::hid::HidDeviceSession* session = SessionOf(m_hDevice);
    if (session == nullptr || attributes == nullptr) {
        return kFailure;
    }
    return session->connection->Attributes(attributes) ? kSuccess : kFailure;
}

// This overload works on a path and needs no open device.
long CHIDCommSTD::GetHIDAttCap(const wchar_t* path, _HID_ATTRIBUTES_CAPABILITES* attributes) {
    if (path == nullptr || attributes == nullptr) {
        return kFailure;
    }
    return platform::hid::QueryHidAttributes(path, attributes) ? kSuccess : kFailure;
}

// Example: length 3 and reportId 2 give data {2, d0, d1, d2, 0, ...} and length 4; the largest,
// 64, gives 65, which still fits in unsigned char.
long CHIDCommSTD::MakeHIDReport(const void* data, unsigned length, _HID_REPORT* report,
                                unsigned char reportId) {
    if (report == nullptr || length > kMaxReportData || (data == nullptr && length != 0)) {
        return kFailure;
    }
    std::memset(report, 0, sizeof(*report));
    report->data[0] = reportId;
    if (length != 0) {
        std::memcpy(report->data + 1, data, length);
    }
    report->length = static_cast<unsigned char>(length + 1);
    return kSuccess;
}

// This default accepts and discards every report.
bool CHIDCommSTD::OnReport(const unsigned char* /*report*/, unsigned long /*length*/) {
    return true;
}

unsigned CHIDCommSTD::ThreadProc() {
    platform::hid::HidDeviceSession* session = SessionOf(m_hDevice);
    if (session == nullptr) {
        return 0;
    }
    unsigned char buffer[kInputBufferSize];
    long length;
    // A length of 0 keeps the loop going; only -1, from cancellation or a lost device, ends it.
    while ((length = session->connection->ReadInputReport(buffer, sizeof(buffer))) >= 0) {
        OnReport(buffer, static_cast<unsigned long>(length));
    }
    return 0;
}
