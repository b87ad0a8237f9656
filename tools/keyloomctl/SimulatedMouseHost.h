// The mouse behind --simulate: a simulated RX-4820 plugged in under its own path in this
// process. With a state file its memory and settings outlast the run: read at start (when
// the file exists), written back at the end with what the mouse received in this run.
#pragma once

#include <SimulatedMouse.h>

#include <memory>
#include <string>

namespace keyloomctl {

class SimulatedMouseHost {
public:
    // Throws CommandError (exit 1) when the state file exists but is not a state this tool
    // wrote.
    explicit SimulatedMouseHost(std::string stateFile);
    SimulatedMouseHost(const SimulatedMouseHost&) = delete;
    SimulatedMouseHost& operator=(const SimulatedMouseHost&) = delete;

    static const wchar_t* const kPath;
    rx4820sim::SimulatedMouse& Mouse() { return *mouse_; }

    // Writes the state file, if one was named. Throws CommandError when it cannot.
    void Save() const;

    // A person's buttons on the simulated mouse: "dpi-level N", "report-rate N",
    // "profile N". False, with why, for anything else.
    bool Press(const std::string& line, std::string* why);

private:
    std::string stateFile_;
    std::unique_ptr<rx4820sim::SimulatedMouse> mouse_;
};

}  // namespace keyloomctl
