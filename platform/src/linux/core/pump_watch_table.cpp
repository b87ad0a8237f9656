// Descriptor watches of a thread's pump. Readiness is level-triggered and taken from the
// queue's own epoll set; deadlines share one timerfd in that set, armed for the earliest.
#include "pump_watch_table.h"

#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

namespace platform::detail {
namespace {

// Ids are unique in the process, so that a thread never mistakes another thread's watch for
// one of its own.
std::atomic<PumpWatchId> lastWatchId{0};

}  // namespace

struct PumpWatchTable::Watch {
    PumpWatchId id = 0;
    int descriptor = -1;
    PumpInterest interest;
    PumpServe serve;
    PumpPrepare prepare;
    bool removed = false;
    // serve is running (further up this thread's stack).
    bool serving = false;
    // Taken out of the set while serving, because a pump call nested in serve saw it ready:
    // it would otherwise keep that nested pump awake.
    bool suspended = false;
    // The events the set holds for the descriptor; nullopt while it is not in the set.
    std::optional<std::uint32_t> inSet;
};

PumpWatchTable::PumpWatchTable(int readySet) : readySet_(readySet) {}

PumpWatchTable::~PumpWatchTable() {
    if (timer_ >= 0) {
        close(timer_);
    }
}

PumpWatchId PumpWatchTable::Add(int descriptor, const PumpInterest& interest, PumpServe serve,
                                PumpPrepare prepare) {
    if (!serve || descriptor < -1) {
        errno = EINVAL;
        return 0;
    }
    if (descriptor >= 0) {
        if (fcntl(descriptor, F_GETFD) < 0) {
            return 0;  // errno: EBADF
        }
        for (const auto& entry : watches_) {
            if (entry.second->descriptor == descriptor) {
                errno = EEXIST;
                return 0;
            }
        }
    }
    if (timer_ < 0) {
        const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timer < 0) {
            return 0;
        }
        epoll_event entry{};
        entry.events = EPOLLIN;
        entry.data.u64 = 0;
        if (epoll_ctl(readySet_, EPOLL_CTL_ADD, timer, &entry) != 0) {
            const int error = errno;
            close(timer);
            errno = error;
            return 0;
        }
        timer_ = timer;
    }
    auto watch = std::make_shared<Watch>();
    watch->id = ++lastWatchId;
    watch->descriptor = descriptor;
    watch->serve = std::move(serve);
    watch->prepare = std::move(prepare);
    if (descriptor >= 0) {
        // Joining the set now tells at once whether the descriptor can be watched at all.
        epoll_event entry{};
        entry.events = interest.events;
        entry.data.u64 = watch->id;
        if (epoll_ctl(readySet_, EPOLL_CTL_ADD, descriptor, &entry) != 0) {
            return 0;  // errno: EPERM for a descriptor epoll cannot watch
        }
        watch->inSet = interest.events;
    }
    watch->interest = interest;
    Apply(*watch);
    watches_.emplace(watch->id, watch);
    ArmTimer();
    return watch->id;
}

bool PumpWatchTable::Update(PumpWatchId id, const PumpInterest& interest) {
    const auto found = watches_.find(id);
    if (found == watches_.end()) {
        return false;
    }
    found->second->interest = interest;
    Apply(*found->second);
    ArmTimer();
    return true;
}

bool PumpWatchTable::Remove(PumpWatchId id) {
    const auto found = watches_.find(id);
    if (found == watches_.end()) {
        return false;
    }
    const std::shared_ptr<Watch> watch = found->second;
    watches_.erase(found);
    watch->removed = true;
    Apply(*watch);
    ArmTimer();
    return true;
}

// Brings the epoll set in line with what the watch wants now.
void PumpWatchTable::Apply(Watch& watch) {
    if (watch.descriptor < 0) {
        return;
    }
    const bool wanted = !watch.removed && !watch.suspended && watch.interest.events != 0;
    epoll_event entry{};
    entry.events = watch.interest.events;
    entry.data.u64 = watch.id;
    if (!wanted) {
        if (watch.inSet) {
            // Fails only when the registrant closed the descriptor first, which removed it.
            epoll_ctl(readySet_, EPOLL_CTL_DEL, watch.descriptor, &entry);
            watch.inSet.reset();
        }
    } else if (!watch.inSet) {
        if (epoll_ctl(readySet_, EPOLL_CTL_ADD, watch.descriptor, &entry) == 0) {
            watch.inSet = watch.interest.events;
        }
    } else if (*watch.inSet != entry.events) {
        if (epoll_ctl(readySet_, EPOLL_CTL_MOD, watch.descriptor, &entry) == 0) {
            watch.inSet = watch.interest.events;
        }
    }
}

// The timer rings at the earliest deadline of a watch that can be served now.
void PumpWatchTable::ArmTimer() {
    if (timer_ < 0) {
        return;
    }
    std::optional<PumpClock::time_point> earliest;
    for (const auto& entry : watches_) {
        const Watch& watch = *entry.second;
        if (!watch.serving && watch.interest.deadline &&
            (!earliest || *watch.interest.deadline < *earliest)) {
            earliest = watch.interest.deadline;
        }
    }
    if (earliest == armedFor_) {
        return;
    }
    itimerspec when{};
    if (earliest) {
        // steady_clock is CLOCK_MONOTONIC; a zero time would disarm instead of ringing.
        const auto since =
            std::chrono::duration_cast<std::chrono::nanoseconds>(earliest->time_since_epoch());
        const long long nanoseconds = std::max<long long>(since.count(), 1);
        when.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    }
    if (timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr) == 0) {
        armedFor_ = earliest;
    }
}

void PumpWatchTable::Serve(const std::vector<epoll_event>& ready) {
    if (timer_ >= 0) {
        std::uint64_t expirations;
        if (read(timer_, &expirations, sizeof expirations) > 0) {
            armedFor_.reset();  // a timer that rang is disarmed
        }
    }
    const auto now = PumpClock::now();
    std::vector<std::pair<std::shared_ptr<Watch>, PumpReadiness>> due;
    for (const auto& entry : watches_) {
        const std::shared_ptr<Watch>& watch = entry.second;
        PumpReadiness readiness;
        for (const epoll_event& event : ready) {
            if (event.data.u64 == watch->id) {
                readiness.events = event.events;
            }
        }
        readiness.deadlinePassed = watch->interest.deadline && *watch->interest.deadline <= now;
        if (readiness.events != 0 || readiness.deadlinePassed) {
            due.emplace_back(watch, readiness);
        }
    }
    for (auto& [watch, readiness] : due) {
        if (watch->removed) {
            continue;  // removed by a watch served before it in this pass
        }
        if (watch->serving) {
            // This pass runs inside the watch's own serve: keep it from waking this pump.
            if (readiness.events != 0 && !watch->suspended) {
                watch->suspended = true;
                Apply(*watch);
            }
            continue;
        }
        if (!watch->inSet) {
            readiness.events = 0;  // taken out of the set since the set reported it
        }
        if (readiness.deadlinePassed) {
            watch->interest.deadline.reset();
        }
        if (readiness.events == 0 && !readiness.deadlinePassed) {
            continue;
        }
        watch->serving = true;
        watch->serve(readiness);
        watch->serving = false;
        if (watch->suspended) {
            watch->suspended = false;
            Apply(*watch);
        }
    }
    std::vector<std::shared_ptr<Watch>> preparing;
    for (const auto& entry : watches_) {
        if (entry.second->prepare && !entry.second->serving) {
            preparing.push_back(entry.second);
        }
    }
    for (const std::shared_ptr<Watch>& watch : preparing) {
        if (!watch->removed) {
            watch->interest = watch->prepare();
            Apply(*watch);
        }
    }
    ArmTimer();
}

}  // namespace platform::detail
