/*
 * Hands descriptor to the thread's pump for readability, runs serve on each readiness, and removes
 * the watch on destruction unless none was added.
 */
#include "pump_watch.h"

#include <sys/epoll.h>

#include "../../core/pump_watches.h"

namespace platform::detail {

PumpWatch::PumpWatch(int descriptor, std::function<void()> serve)
    : id_(AddPumpWatch(descriptor, PumpInterest{EPOLLIN, std::nullopt},
                       [serve = std::move(serve)](const PumpReadiness&) { serve(); })) {}

PumpWatch::~PumpWatch() {
    if (id_ != 0) {
        RemovePumpWatch(id_);
    }
}

}  // namespace platform::detail
