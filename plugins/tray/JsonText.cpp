#include "JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstring>
#include <memory>

namespace tray {

std::optional<Json::Value> ParseJson(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text, text + std::strlen(text), &value, &errors)) {
        return std::nullopt;
    }
    return value;
}

std::string StyledJson(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

}  // namespace tray
