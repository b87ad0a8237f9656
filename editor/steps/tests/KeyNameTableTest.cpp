#include <gtest/gtest.h>

#include <ostream>

#include "KeyNameTable.h"

namespace {

struct KeyCase {
    int code;
    const char* quotedName;  // nullptr: the code has no row
};

// Both ends of each generated run, the rows that are easy to get wrong, and codes without a row.
// The code alone: the name is a pointer, whose printed bytes change from build to build.
void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.code;
}

constexpr KeyCase kKeyCases[] = {
    {8, "\"Backspace\""},   {16, "\"Shift\""},   {160, "\"Left Shift\""},
    {165, "\"Right Alt\""}, {33, "\"Page Up\""}, {48, "\"0\""},
    {57, "\"9\""},          {65, "\"A\""},       {90, "\"Z\""},
    {96, "\"Num 0\""},      {105, "\"Num 9\""},  {106, "\"Num *\""},
    {111, "\"Num /\""},     {112, "\"F1\""},     {123, "\"F12\""},
    {186, "\";\""},         {192, "\"`\""},      {220, "\"\\\""},
    {222, "\"'\""},         {93, nullptr},  // Applications
    {12, nullptr},                          // Clear
    {108, nullptr},                         // Separator
    {124, nullptr},                         // F13
    {226, nullptr},                         // the extra key of 102-key keyboards
    {0, nullptr},           {-65, nullptr},
};

class KeyNameTableTest : public ::testing::TestWithParam<KeyCase> {
protected:
    static KeyNameTable builtTable() {
        KeyNameTable table;
        table.buildKeyNames();
        return table;
    }
};

TEST_P(KeyNameTableTest, GivesTheQuotedNameOrNoRow) {
    const KeyNameTable table = builtTable();
    const KeyCase& key = GetParam();
    if (key.quotedName == nullptr) {
        EXPECT_FALSE(table.contains(key.code));
        EXPECT_TRUE(table.name(key.code).isEmpty());
    } else {
        EXPECT_TRUE(table.contains(key.code));
        EXPECT_EQ(table.name(key.code), QString::fromLatin1(key.quotedName));
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, KeyNameTableTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) {
                             const int code = info.param.code;
                             return (code < 0 ? "minus" + std::to_string(-code)
                                              : std::to_string(code));
                         });

TEST(KeyNameTableShapeTest, HasExactly105QuotedRowsInAscendingOrderOnlyOnceBuilt) {
    KeyNameTable table;
    EXPECT_EQ(table.size(), 0);
    EXPECT_FALSE(table.contains(65));

    table.buildKeyNames();
    ASSERT_EQ(table.size(), 105);
    int previous = -1;
    for (const auto& [code, name] : table.rows()) {
        EXPECT_GT(code, previous);
        previous = code;
        ASSERT_GE(name.size(), 3) << code;
        EXPECT_TRUE(name.startsWith('"') && name.endsWith('"')) << code;
        EXPECT_FALSE(name.mid(1, name.size() - 2).contains('"')) << code;
    }

    table.buildKeyNames();
    EXPECT_EQ(table.size(), 105);
}

}  // namespace
