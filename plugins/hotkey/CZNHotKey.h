// A hotkey object handed to the host: its entries, matched by the shared keyboard hook and
// reported by its own worker thread about every 100 ms.
#pragma once

#include <cstdint>

#include "CThread.h"
#include "CriticalSection.h"
#include "HotKeyEntry.h"
#include "ZNHotKey.h"

class CZNHotKey : public ZNHotKey, public CThread {
public:
    CZNHotKey();
    // Leaves the hook, then stops the worker before the entries and the lock go.
    ~CZNHotKey() override;

    int32_t Release() override;
    int32_t AddHotKey(uint32_t keyCode, HotKeyCallback callback) override;
    int32_t RemoveHotKey(uint32_t keyCode, HotKeyCallback callback) override;
    int32_t GetKeyName(uint32_t keyCode, const char** name) override;

    // Called by the hook on its thread. True when an entry asks to swallow the event.
    bool MatchKey(uint32_t keyValue, bool down, uint32_t modifierState);

protected:
    // Reports pending entries, a pass at once and then every 100 ms, until asked to stop.
    unsigned Run() override;

private:
    HotKeyEntries entries;
    CriticalSection lock;  // guards entries and every field of them
};
