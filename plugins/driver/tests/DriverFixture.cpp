/*
 * Owns one test's simulated mice and the driver devices opened on them. Plug adds a mouse whose
 * path carries its index, Open asks the driver's descriptor for a device at that path and records
 * it, and Release drops the record and expects the driver to accept the object. TearDown releases
 * whatever is still open, newest first, before checking each mouse's protocol violations.
 */
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace driver_test {

void DriverFixture::TearDown() {
    while (!open_.empty()) {
        // Release erases the device from open_, which is what ends the loop.
        Release(open_.back());
    }
    for (const auto& mouse : mice_) {
        EXPECT_THAT(mouse->ProtocolViolations(), ::testing::IsEmpty());
    }
}

void DriverFixture::Connect(const rx4820sim::Description& description) {
    mouse_ = &Plug(description);
    device_ = Open(*mouse_);
    ASSERT_NE(device_, nullptr);
}

rx4820sim::SimulatedMouse& DriverFixture::Plug(const rx4820sim::Description& description) {
    const std::wstring path = L"sim:rx4820/" + std::to_wstring(mice_.size());
    mice_.push_back(std::make_unique<rx4820sim::SimulatedMouse>(path, description));
    return *mice_.back();
}

JQOperations* DriverFixture::Open(const rx4820sim::SimulatedMouse& mouse) {
    JQOperations* device = driver_.Info().CreateDevice(mouse.Path().c_str());
    if (device != nullptr) {
        open_.push_back(device);
    }
    return device;
}

void DriverFixture::Release(JQOperations* device) {
    open_.erase(std::remove(open_.begin(), open_.end(), device), open_.end());
    EXPECT_EQ(driver_.Info().ReleaseDevice(device), 1);
    if (device == device_) {
        device_ = nullptr;
    }
}

ReportLog DriverFixture::ReceivedWithCode(uint8_t code) const {
    ReportLog matching;
    for (const rx4820sim::Report& report : mouse_->Received()) {
        if (report[1] == code) {
            matching.push_back(report);
        }
    }
    return matching;
}

}  // namespace driver_test
