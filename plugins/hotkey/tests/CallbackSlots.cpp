#include "CallbackSlots.h"

#include <array>
#include <utility>

namespace hotkey_test {

namespace {

std::array<ReportLog, kCallbackSlots> slotLogs;

template <size_t Slot>
void RecordInSlot(int32_t code) {
    slotLogs[Slot].Add(code);
}

template <size_t... Slots>
constexpr std::array<HotKeyCallback, sizeof...(Slots)> MakeCallbacks(
    std::index_sequence<Slots...>) {
    return {{&RecordInSlot<Slots>...}};
}

constexpr std::array<HotKeyCallback, kCallbackSlots> slotCallbacks =
    MakeCallbacks(std::make_index_sequence<kCallbackSlots>());

}  // namespace

HotKeyCallback SlotCallback(size_t slot) {
    return slotCallbacks.at(slot);
}

ReportLog& SlotLog(size_t slot) {
    return slotLogs.at(slot);
}

void ClearSlotLogs() {
    for (ReportLog& log : slotLogs) {
        log.Clear();
    }
}

}  // namespace hotkey_test
