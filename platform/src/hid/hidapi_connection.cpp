#include "hidapi_connection.h"

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Utf8Conversion.h"
#include "hid_read_loop.h"

namespace platform::hid {
namespace {

// How long the reader waits for the device before it looks at the cancel flag again;
// bounds how long Close takes.
constexpr int kReadPollMs = 50;

// hid_init is not safe to race; every open goes through here first.
bool EnsureHidapi() {
    static const bool initialised = hid_init() == 0;
    return initialised;
}

void CopyAttributes(const hid_device_info& info,
                    CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    attributes->vendorId = info.vendor_id;
    attributes->productId = info.product_id;
    attributes->versionNumber = info.release_number;
    attributes->usagePage = info.usage_page;
    attributes->usage = info.usage;
}

}  // namespace

std::unique_ptr<HidapiConnection> HidapiConnection::Open(const std::wstring& path) {
    if (path.empty() || !EnsureHidapi()) {
        return nullptr;
    }
    hid_device* device = hid_open_path(text::WideToUtf8(path).c_str());
    if (device == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<HidapiConnection>(new HidapiConnection(device));
}

bool HidapiConnection::QueryAttributes(const std::wstring& path,
                                       CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    if (path.empty() || !EnsureHidapi()) {
        return false;
    }
    const std::string wanted = text::WideToUtf8(path);
    hid_device_info* all = hid_enumerate(0, 0);
    bool found = false;
    for (const hid_device_info* info = all; info != nullptr && !found; info = info->next) {
        if (info->path != nullptr && wanted == info->path) {
            CopyAttributes(*info, attributes);
            found = true;
        }
    }
    hid_free_enumeration(all);
    return found;
}

HidapiConnection::HidapiConnection(hid_device* device) : device_(device) {}

HidapiConnection::~HidapiConnection() {
    hid_close(device_);
}

bool HidapiConnection::Write(const unsigned char* report, std::size_t length,
                             unsigned long /*timeoutMs*/) {
    // hidraw writes go straight to the interrupt endpoint and block in the kernel; hidapi
    // offers no time-out for them.
    std::lock_guard<std::mutex> turn(hostCalls_);
    return hid_write(device_, report, length) == static_cast<int>(length);
}

long HidapiConnection::ReadInputReport(unsigned char* buffer, std::size_t capacity) {
    return ReadUntilReport(
        [&] {
            // Cleared first: hidapi's other failures (a hang-up seen by poll) leave it alone.
            errno = 0;
            const int length = hid_read_timeout(device_, buffer, capacity, kReadPollMs);
            return ReadAttempt{length, errno};
        },
        cancelled_);
}

void HidapiConnection::CancelRead() {
    cancelled_.store(true);
}

long HidapiConnection::RequestInputReport(unsigned char* buffer, std::size_t capacity) {
    std::lock_guard<std::mutex> turn(hostCalls_);
    return hid_get_input_report(device_, buffer, capacity);
}

bool HidapiConnection::Attributes(CHIDComm::_HID_ATTRIBUTES_CAPABILITES* attributes) {
    std::lock_guard<std::mutex> turn(hostCalls_);
    const hid_device_info* info = hid_get_device_info(device_);
    if (info == nullptr) {
        return false;
    }
    CopyAttributes(*info, attributes);
    return true;
}

}  // namespace platform::hid
