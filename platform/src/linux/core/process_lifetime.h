// Internal: process-wide state that lasts until the process is gone, as the system's own
// tables do on Windows. Threads of a process may still post, pump, close a handle or change
// a hook while it exits (a worker that ends by itself closes its handle on its way out, a
// plug-in's thread may run on while the host returns from main); a table destroyed with the
// static objects would be freed under them. Only state without outside effects belongs here:
// what must be undone at exit (a socket file, a connection) keeps its own destructor.
#pragma once

namespace platform::detail {

template <typename State>
State& ProcessLifetime() {
    static State* const state = new State;
    return *state;
}

}  // namespace platform::detail
