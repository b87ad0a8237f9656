#include "JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstring>
#include <memory>

namespace tray {

namespace {
constexpr int kDeepestNesting = 1000;
}  // namespace

std::optional<Json::Value> ParseJson(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    // The library's plain reader: comments, but no trailing comma and no byte-order mark.
    // Nesting deeper than the stack limit counts as a text that does not parse.
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["allowTrailingCommas"] = false;
    builder["skipBom"] = false;
    builder["stackLimit"] = kDeepestNesting;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value value;
        std::string errors;
        if (!reader->parse(text, text + std::strlen(text), &value, &errors)) {
            return std::nullopt;
        }
        return value;
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
}

std::string StyledJson(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

}  // namespace tray
