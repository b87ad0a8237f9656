/*
 * Posts the registered host message to the named host thread without waiting.
 */
#include "HostNotifier.h"

#include <windows.h>

#include "ProcessWide.h"

namespace {
const WPARAM kMacrosChanged = 4;
}

void HostNotifier::macrosChanged() {
    PostThreadMessageW(static_cast<DWORD>(hostThreadId), hostNotifyMessage, kMacrosChanged, 0);
}
