// How results reach a person (aligned tables) or a script (JSON, one document).
#pragma once

#include <json/value.h>

#include <ostream>
#include <string>
#include <vector>

namespace keyloomctl {

using TableRow = std::vector<std::string>;

// Columns padded to their widest cell, the header first.
void PrintTable(std::ostream& out, const TableRow& header, const std::vector<TableRow>& rows);
// The value as indented JSON and a line end.
void PrintJson(std::ostream& out, const Json::Value& value);
// The value on one line, for streams of events.
std::string JsonLine(const Json::Value& value);

std::string Hex(uint64_t value, int digits = 0);

}  // namespace keyloomctl
