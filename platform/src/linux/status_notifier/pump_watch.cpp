/*
 * Ties a descriptor watch to this object's lifetime. Construction registers serve and keeps its
 * id; destruction removes it unless the id is 0.
 */
#include "pump_watch.h"

#include "../core/thread_queue.h"

namespace platform::detail {

PumpWatch::PumpWatch(int descriptor, std::function<void()> serve)
    : id_(AddPumpWatch(descriptor, std::move(serve))) {}

PumpWatch::~PumpWatch() {
    if (id_ != 0) {
        RemovePumpWatch(id_);
    }
}

}  // namespace platform::detail
