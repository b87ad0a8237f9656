// Decides which of a description's faults strike an output report.
#pragma once

#include "Fault.h"

#include <vector>

namespace rx4820sim {

class FaultInjector {
public:
    explicit FaultInjector(std::vector<Fault> faults);

    // The faults that strike the next report of code, in the order they were described.
    // Counts the report for every fault aimed at code.
    std::vector<Fault> Strike(uint8_t code);

private:
    struct Armed {
        Fault fault;
        unsigned seen = 0;
    };
    std::vector<Armed> faults_;
};

}  // namespace rx4820sim
