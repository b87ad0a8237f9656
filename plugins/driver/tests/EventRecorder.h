// Collects the driver's device events, as a host callback would.
#pragma once

#include "JQOperations.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace driver_test {

struct DeviceEvent {
    uint32_t code;
    int32_t value;
    bool operator==(const DeviceEvent& other) const {
        return code == other.code && value == other.value;
    }
};

class EventRecorder {
public:
    // Registers itself with device as callback context.
    void Listen(JQOperations& device);
    static void Callback(void* context, uint32_t code, int32_t value);

    // Waits (generously) until the events include one equal to expected.
    bool WaitFor(const DeviceEvent& expected);
    std::vector<DeviceEvent> Events();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<DeviceEvent> events_;
};

}  // namespace driver_test
