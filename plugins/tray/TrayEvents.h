// Events from the tray to the host's callback.
#pragma once

#include <json/value.h>

#include <string>

namespace tray {

class TrayEvents {
public:
    // Calls the host's callback, if one is set, with the code and the text.
    static void Report(int code, const std::string& text = std::string());
    // The same with the value in the styled JSON form.
    static void Report(int code, const Json::Value& value);
    static bool HasCallback();
};

}  // namespace tray
