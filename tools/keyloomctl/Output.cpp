/*
 * Formats results as aligned text tables, JSON documents or JSON lines, and hexadecimal numbers.
 */
#include "Output.h"

#include <json/writer.h>

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

namespace keyloomctl {

void PrintTable(std::ostream& out, const TableRow& header, const std::vector<TableRow>& rows) {
    // Only the header's columns are measured and printed; extra cells of a row are dropped.
    std::vector<std::size_t> widths(header.size(), 0);
    auto measure = [&widths](const TableRow& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    };
    measure(header);
    std::for_each(rows.begin(), rows.end(), measure);
    auto print = [&out, &widths](const TableRow& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            out << row[i];
            if (i + 1 < row.size()) {
                // Two spaces beyond the cell, so a header "A" in a column three wide gets four
                // spaces; the last cell is not padded.
                out << std::string(widths[i] - row[i].size() + 2, ' ');
            }
        }
        out << "\n";
    };
    print(header);
    std::for_each(rows.begin(), rows.end(), print);
}

void PrintJson(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    out << Json::writeString(builder, value) << "\n";
}

std::string JsonLine(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string Hex(uint64_t value, int digits) {
    std::ostringstream text;
    // digits 0 means no padding; Hex(0x74, 4) gives "0x0074".
    text << "0x" << std::hex << std::setfill('0') << std::setw(digits) << value;
    return text.str();
}

}  // namespace keyloomctl
