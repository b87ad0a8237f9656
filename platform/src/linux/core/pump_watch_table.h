// Internal: the descriptor watches of one thread's pump (see pump_watches.h for the
// contract). Used only by the thread queue, on its own thread.
#pragma once

#include <sys/epoll.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pump_watches.h"

namespace platform::detail {

class PumpWatchTable {
public:
    // Watched descriptors join the epoll set readySet, which the queue waits on. Their
    // entries carry the watch id; the table's own timer carries 0, like the queue's.
    explicit PumpWatchTable(int readySet);
    ~PumpWatchTable();
    PumpWatchTable(const PumpWatchTable&) = delete;
    PumpWatchTable& operator=(const PumpWatchTable&) = delete;

    PumpWatchId Add(int descriptor, const PumpInterest& interest, PumpServe serve,
                    PumpPrepare prepare);
    bool Update(PumpWatchId id, const PumpInterest& interest);
    bool Remove(PumpWatchId id);

    // Whether the thread ever had a watch: until then a pass has nothing to do here.
    bool InUse() const { return timer_ >= 0; }

    // One pass: serves the watches that ready (epoll results of the set, in any order) names
    // or whose deadline has passed, in the order they were added; then asks every preparer
    // and sets the timer to the earliest deadline left.
    void Serve(const std::vector<epoll_event>& ready);

private:
    struct Watch;

    void Apply(Watch& watch);
    void ArmTimer();

    const int readySet_;
    int timer_ = -1;  // timerfd, created with the first watch
    std::optional<PumpClock::time_point> armedFor_;
    std::map<PumpWatchId, std::shared_ptr<Watch>> watches_;
};

}  // namespace platform::detail
