// The registered input sources: a fixed table of atomic slots, constant-initialised, so
// that registering from any static initialiser and calling during process exit are safe.
#include "input_sources.h"

#include <atomic>

namespace platform::detail {
namespace {

std::atomic<InputSource*> sources[kMaxInputSources] = {};

}  // namespace

bool AddInputSource(InputSource& source) {
    for (std::atomic<InputSource*>& slot : sources) {
        InputSource* expected = nullptr;
        if (slot.compare_exchange_strong(expected, &source)) {
            return true;
        }
        if (expected == &source) {
            return false;
        }
    }
    return false;
}

bool NotifyInputSources(bool keyboardHooks, bool mouseHooks) {
    bool anyCanDeliver = false;
    for (std::atomic<InputSource*>& slot : sources) {
        InputSource* source = slot.load();
        if (source == nullptr) {
            break;  // slots fill in order and are never emptied
        }
        // Every source hears of the change, even after one has answered that it delivers.
        anyCanDeliver = source->HookChainsChanged(keyboardHooks, mouseHooks) || anyCanDeliver;
    }
    return anyCanDeliver;
}

}  // namespace platform::detail
