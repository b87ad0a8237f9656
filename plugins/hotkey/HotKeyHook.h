// The one low-level keyboard hook of the process, shared by every CZNHotKey that has
// entries, and the modifier keys it has seen held. Nothing here is locked: the host calls
// AddHotKey, RemoveHotKey and Release on the thread that owns the hook, and the hook
// procedure runs on that same thread, inside its message pump.
#pragma once

class CZNHotKey;

namespace hotkey {

// Installs the hook unless it is installed, then lets it serve the object. When the hook
// cannot be installed the object does not join, and its entries never match.
void JoinHook(CZNHotKey* instance);

// Stops serving the object; the hook goes when no object is left.
void LeaveHook(CZNHotKey* instance);

// Removes the hook when the library leaves the process, whoever still uses it.
void RemoveHookAtUnload();

}  // namespace hotkey
