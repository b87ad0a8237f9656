#include "CZNHotKey.h"

#include <mutex>
#include <new>

#include "HotKeyHook.h"
#include "HotKeyMatching.h"
#include "HotKeyNames.h"

namespace {
constexpr DWORD kReportIntervalMs = 100;
constexpr uint32_t kModifierBits = 0x0000FF00u;
}  // namespace

CZNHotKey::CZNHotKey() = default;

CZNHotKey::~CZNHotKey() {
    hotkey::LeaveHook(this);
    Stop();
}

int32_t CZNHotKey::Release() {
    delete this;
    return 0;
}

int32_t CZNHotKey::AddHotKey(uint32_t keyCode, HotKeyCallback callback) {
    std::lock_guard<CriticalSection> guard(lock);
    try {
        // Room first, so a failed allocation leaves the hook and the entries as they were.
        entries.reserve(entries.size() + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (entries.empty()) {
        hotkey::JoinHook(this);
    }
    entries.push_back(HotKeyEntry{keyCode, callback, 0, 0});
    return 0;
}

int32_t CZNHotKey::RemoveHotKey(uint32_t keyCode, HotKeyCallback callback) {
    std::lock_guard<CriticalSection> guard(lock);
    hotkey::RemoveEntries(entries, keyCode, callback);
    if (entries.empty()) {
        hotkey::LeaveHook(this);
    }
    return 0;
}

int32_t CZNHotKey::GetKeyName(uint32_t keyCode, const char** name) {
    if ((keyCode & kModifierBits) != 0) {
        return 0;
    }
    const char* found = hotkey::FindKeyName(static_cast<uint8_t>(keyCode & 0xFFu));
    if (found == nullptr) {
        return 0;
    }
    // A host that only asks whether the key has a name may pass no out pointer.
    if (name != nullptr) {
        *name = found;
    }
    return 1;
}

bool CZNHotKey::MatchKey(uint32_t keyValue, bool down, uint32_t modifierState) {
    std::lock_guard<CriticalSection> guard(lock);
    return hotkey::MatchKey(entries, keyValue, down, modifierState);
}

unsigned CZNHotKey::Run() {
    while (!stopRequested) {
        {
            std::lock_guard<CriticalSection> guard(lock);
            hotkey::ReportPending(entries);
        }
        // A stop asked for during the pass (a slow callback) ends the body now: sleeping
        // first would only hold up Release, or meet a forced end that came too late.
        if (stopRequested) {
            break;
        }
        Sleep(kReportIntervalMs);
    }
    return 0;
}
