// Internal: a descriptor the calling thread's message pump serves, for as long as this lives.
#pragma once

#include <cstdint>
#include <functional>

namespace platform::detail {

class PumpWatch {
public:
    // serve runs inside the thread's pump whenever descriptor is readable.
    PumpWatch(int descriptor, std::function<void()> serve);
    ~PumpWatch();  // on the same thread

    PumpWatch(const PumpWatch&) = delete;
    PumpWatch& operator=(const PumpWatch&) = delete;

    bool Watching() const { return id_ != 0; }

private:
    uint64_t id_ = 0;
};

}  // namespace platform::detail
