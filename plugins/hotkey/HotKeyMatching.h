// What a key event does to a list of entries, and what a report pass delivers. Pure
// functions over the entries: the caller holds whatever lock guards them.
#pragma once

#include <cstdint>

#include "HotKeyEntry.h"

namespace hotkey {

// The modifier bit of a left or right Ctrl, Shift, Alt or Windows key; 0 for other keys.
uint32_t ModifierBit(uint32_t vkCode);

// Folds a key event into the held-modifier bits and returns the event's key value: the
// modifier's bit for a modifier key, else the virtual-key code.
uint32_t TrackKeyEvent(uint32_t& modifierState, uint32_t vkCode, bool down);

// Marks the entries a key event concerns. True when an any-key entry asks to swallow it.
bool MatchKey(HotKeyEntries& entries, uint32_t keyValue, bool down, uint32_t modifierState);

// Calls the callback of every pending entry, with PressedFlag while it is down, and clears
// its pending mark.
void ReportPending(HotKeyEntries& entries);

// Removes the callback's entries with the code; a code with bit 31 set matches every entry
// with the same top byte.
void RemoveEntries(HotKeyEntries& entries, uint32_t keyCode, HotKeyCallback callback);

}  // namespace hotkey
