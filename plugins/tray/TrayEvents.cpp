/*
 * Forwards events to the callback held in the process-wide tray state, sending JSON values in
 * styled text; without a callback nothing happens.
 */
#include "TrayEvents.h"

#include "JsonText.h"
#include "TrayState.h"

namespace tray {

void TrayEvents::Report(int code, const std::string& text) {
    const TrayEventCallback callback = ProcessTrayState().eventCallback;
    if (callback != nullptr) {
        callback(code, text.c_str());
    }
}

void TrayEvents::Report(int code, const Json::Value& value) {
    Report(code, StyledJson(value));
}

bool TrayEvents::HasCallback() {
    return ProcessTrayState().eventCallback != nullptr;
}

}  // namespace tray
