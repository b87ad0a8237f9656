// Distinct plain-function callbacks for the plug-in, each recording into its own log: the
// callback type carries no context, so a test tells entries apart by their function.
#pragma once

#include <cstddef>

#include "ReportLog.h"
#include "ZNHotKey.h"

namespace hotkey_test {

constexpr size_t kCallbackSlots = 6;

HotKeyCallback SlotCallback(size_t slot);
ReportLog& SlotLog(size_t slot);
void ClearSlotLogs();

}  // namespace hotkey_test
