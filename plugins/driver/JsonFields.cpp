/*
 * Wraps jsoncpp lookups so each checks the value's type before reading it, returning null or an
 * empty optional instead of reaching a conversion that could throw.
 */
#include "JsonFields.h"

#include <cstring>

namespace json_fields {

const Json::Value* Member(const Json::Value& object, const char* key) {
    // Checked first so find is only ever called on an object.
    if (!object.isObject()) {
        return nullptr;
    }
    return object.find(key, key + std::strlen(key));
}

const Json::Value* Element(const Json::Value& array, unsigned index) {
    // The bound check keeps operator[] from being reached with an out-of-range index.
    if (!array.isArray() || index >= array.size()) {
        return nullptr;
    }
    return &array[index];
}

std::optional<uint32_t> UInt(const Json::Value& object, const char* key) {
    const Json::Value* value = Member(object, key);
    // A member that exists with another type, such as the string "3", counts as absent.
    if (value == nullptr || !value->isUInt()) {
        return std::nullopt;
    }
    return value->asUInt();
}

std::optional<std::string> String(const Json::Value& object, const char* key) {
    const Json::Value* value = Member(object, key);
    if (value == nullptr || !value->isString()) {
        return std::nullopt;
    }
    return value->asString();
}

const Json::Value* Array(const Json::Value& object, const char* key) {
    const Json::Value* value = Member(object, key);
    return value != nullptr && value->isArray() ? value : nullptr;
}

const Json::Value* Object(const Json::Value& object, const char* key) {
    const Json::Value* value = Member(object, key);
    return value != nullptr && value->isObject() ? value : nullptr;
}

}  // namespace json_fields
