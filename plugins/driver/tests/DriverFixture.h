// One simulated RX-4820 and the driver's device object for it, released at the end. The
// test fails when the driver sent the mouse anything its protocol does not know.
#pragma once

#include "DriverLibrary.h"
#include "SimulatedMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace driver_test {

using ReportLog = std::vector<rx4820sim::Report>;

class DriverFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Plugs in a mouse described by description and opens it; null device on failure.
    void Connect(const rx4820sim::Description& description = rx4820sim::Baseline());
    // Plugs in one more mouse without opening it; it stays until the test ends.
    rx4820sim::SimulatedMouse& Plug(const rx4820sim::Description& description);
    // A device for mouse, released at the end unless the test releases it first.
    JQOperations* Open(const rx4820sim::SimulatedMouse& mouse);
    void Release(JQOperations* device);

    // The reports of one command code the mouse took.
    ReportLog ReceivedWithCode(uint8_t code) const;

    DriverLibrary driver_;
    rx4820sim::SimulatedMouse* mouse_ = nullptr;
    JQOperations* device_ = nullptr;

private:
    std::vector<std::unique_ptr<rx4820sim::SimulatedMouse>> mice_;
    std::vector<JQOperations*> open_;
};

}  // namespace driver_test
