// What the tray library shares among all its objects, for as long as it is loaded: where
// events go, the host's device list and the language. Used only on the thread that runs the
// tray's window, so it has no lock.
#pragma once

#include <json/value.h>

#include "LanguageStrings.h"
#include "ZNSTray.h"

namespace tray {

struct TrayState {
    TrayEventCallback eventCallback = nullptr;
    Json::Value deviceList;  // null until the host passes a list
    LanguageStrings language;
};

TrayState& ProcessTrayState();

}  // namespace tray
