// Lookups into a profile document that treat a value of the wrong type as absent and never
// throw, whatever the document holds.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace json_fields {

// The member key of object, or null when object is no object or lacks key.
const Json::Value* Member(const Json::Value& object, const char* key);
// Element index of array, or null when array is no array or is shorter.
const Json::Value* Element(const Json::Value& array, unsigned index);

// Member key when it is an unsigned number that fits in 32 bits.
std::optional<uint32_t> UInt(const Json::Value& object, const char* key);
std::optional<std::string> String(const Json::Value& object, const char* key);
// Member key when it is an array, or an object.
const Json::Value* Array(const Json::Value& object, const char* key);
const Json::Value* Object(const Json::Value& object, const char* key);

}  // namespace json_fields
