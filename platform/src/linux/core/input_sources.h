// Registration: the system-wide input sources, told by the hook chains whether anyone
// listens. A source is whatever turns input from outside the process into
// DispatchKeyboardEvent / DispatchMouseEvent calls (platform/input_source.h): the X server's
// RECORD extension today; another display protocol or the test interface could join it.
// Sources register themselves when the library loads; the core calls them, never names them.
#pragma once

#include <cstddef>

namespace platform::detail {

class InputSource {
public:
    // Called after every change of the hook chains (a hook installed or removed, a thread's
    // hooks ended with it) with whether any keyboard or mouse hook remains in the process.
    // Runs on the thread that made the change, under no lock of the chains; changes on
    // several threads may call at once, so the source serialises its own state. It may run
    // on a thread whose hook the source is delivering an event to: it must not wait for that
    // delivery to finish.
    //
    // A source starts with the first hook and may stop after the last. Returns whether it
    // can deliver input to the hooks now installed (it runs, or has just started); false when
    // it cannot (no server, or a server lacking what the source needs) and when no hook
    // remains.
    virtual bool HookChainsChanged(bool keyboardHooks, bool mouseHooks) = 0;

protected:
    // Sources live as long as the process (static storage) and are never deleted through
    // this interface.
    ~InputSource() = default;
};

// How many sources the process can hold; more than the suite will ever have.
constexpr std::size_t kMaxInputSources = 8;

// Registers a source for the rest of the process's life, after those registered before it.
// Safe from a static initialiser of this library and from any thread. A source registered
// while hooks exist hears of them at the next change. False, registering nothing, when the
// table is full or the source is already registered.
bool AddInputSource(InputSource& source);

// Used by the hook chains: tells every registered source, in registration order, and returns
// whether at least one can deliver input. With no source registered, false.
bool NotifyInputSources(bool keyboardHooks, bool mouseHooks);

}  // namespace platform::detail
