/*
 * Tracks, for each fault, how many reports of its command have passed. It returns the faults whose
 * window covers the next report: first skip reports pass, then count reports are struck.
 */
#include "FaultInjector.h"

namespace rx4820sim {

FaultInjector::FaultInjector(std::vector<Fault> faults) {
    for (Fault& fault : faults) {
        faults_.push_back({fault, 0});
    }
}

std::vector<Fault> FaultInjector::Strike(uint8_t code) {
    std::vector<Fault> striking;
    for (Armed& armed : faults_) {
        if (armed.fault.command != kAnyCommand && armed.fault.command != code) {
            continue;
        }
        const unsigned index = armed.seen++;
        const unsigned struck = index - armed.fault.skip;
        // The skip test comes first because struck wraps when index is below skip. With skip 2 and
        // count 1, index 2 is struck, and index 3 gives struck 1 and passes.
        if (index >= armed.fault.skip && struck < armed.fault.count) {
            striking.push_back(armed.fault);
        }
    }
    return striking;
}

}  // namespace rx4820sim
