// JSON texts as the tray reads and writes them.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>

namespace tray {

// Parses a NUL-terminated text, comments allowed; empty on a parse error, nesting deeper
// than 1000 levels or a null text. Never throws for the text's sake.
std::optional<Json::Value> ParseJson(const char* text);

// The styled form: indented, one member per line, ending in a line end.
std::string StyledJson(const Json::Value& value);

}  // namespace tray
