// GetKeyName through the loaded library, against the full name table.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "HotKeyLibrary.h"

namespace {

// The codes are keys of a std::map, so a repeated code would keep only one entry and lower the
// size checked in NamesEveryKeyOfTheTable; 23 rows of four plus one of two give the 94 entries
// expected there.
const std::map<uint32_t, std::string>& NamedKeys() {
    static const std::map<uint32_t, std::string> names = {
        {0x08, "Backspace"}, {0x09, "Tab"},     {0x0D, "Enter"},      {0x13, "Pause"},
        {0x14, "CapsLock"},  {0x1B, "Escape"},  {0x20, "Space"},      {0x21, "PageUp"},
        {0x22, "PageDown"},  {0x23, "End"},     {0x24, "Home"},       {0x25, "Left"},
        {0x26, "Up"},        {0x27, "Right"},   {0x28, "Down"},       {0x2C, "PrintScreen"},
        {0x2D, "Insert"},    {0x2E, "Delete"},  {0x30, "0"},          {0x31, "1"},
        {0x32, "2"},         {0x33, "3"},       {0x34, "4"},          {0x35, "5"},
        {0x36, "6"},         {0x37, "7"},       {0x38, "8"},          {0x39, "9"},
        {0x41, "A"},         {0x42, "B"},       {0x43, "C"},          {0x44, "D"},
        {0x45, "E"},         {0x46, "F"},       {0x47, "G"},          {0x48, "H"},
        {0x49, "I"},         {0x4A, "J"},       {0x4B, "K"},          {0x4C, "L"},
        {0x4D, "M"},         {0x4E, "N"},       {0x4F, "O"},          {0x50, "P"},
        {0x51, "Q"},         {0x52, "R"},       {0x53, "S"},          {0x54, "T"},
        {0x55, "U"},         {0x56, "V"},       {0x57, "W"},          {0x58, "X"},
        {0x59, "Y"},         {0x5A, "Z"},       {0x60, "Num 0"},      {0x61, "Num 1"},
        {0x62, "Num 2"},     {0x63, "Num 3"},   {0x64, "Num 4"},      {0x65, "Num 5"},
        {0x66, "Num 6"},     {0x67, "Num 7"},   {0x68, "Num 8"},      {0x69, "Num 9"},
        {0x6A, "Mum *"},     {0x6B, "Mum +"},   {0x6D, "Mum -"},      {0x6E, "Mum ."},
        {0x6F, "Mum /"},     {0x70, "F1"},      {0x71, "F2"},         {0x72, "F3"},
        {0x73, "F4"},        {0x74, "F5"},      {0x75, "F6"},         {0x76, "F7"},
        {0x77, "F8"},        {0x78, "F9"},      {0x79, "F10"},        {0x7A, "F11"},
        {0x7B, "F12"},       {0x90, "NumLock"}, {0x91, "ScrollLock"}, {0xBA, ";"},
        {0xBB, "="},         {0xBC, ","},       {0xBD, "-"},          {0xBE, "."},
        {0xBF, "/"},         {0xC0, "`"},       {0xDB, "["},          {0xDD, "]"},
        {0xDE, "'"},         {0xDC, "\\"},
    };
    return names;
}

class KeyNameTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp early with hotKey still null, which TearDown then skips.
    void SetUp() override {
        ASSERT_TRUE(library.IsLoaded()) << library.Error();
        hotKey = library.Register();
        ASSERT_NE(hotKey, nullptr);
    }
    void TearDown() override {
        // NamesOutliveTheObject releases the object itself and nulls the pointer, so this check
        // stops a second Release on the same object.
        if (hotKey != nullptr) {
            hotKey->Release();
        }
    }

    // Each test gets its own fixture, so the library is loaded again for every test and stays
    // loaded until after TearDown has released the object.
    HotKeyLibrary library;
    ZNHotKey* hotKey = nullptr;
};

// Every named code must return 1 and fill the out pointer with exactly the table's text.
TEST_F(KeyNameTest, NamesEveryKeyOfTheTable) {
    // Guards the table itself, so that a lost or merged entry fails here rather than leaving a key
    // untested.
    ASSERT_EQ(NamedKeys().size(), 94u);
    for (const auto& [code, expected] : NamedKeys()) {
        SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << code);
        const char* name = nullptr;
        EXPECT_EQ(hotKey->GetKeyName(code, &name), 1);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name), expected);
    }
}

// This covers the remaining 162 of the 256 one-byte codes, each of which must return 0.
TEST_F(KeyNameTest, EveryOtherCodeHasNoName) {
    const char* const untouched = "untouched";
    for (uint32_t code = 0; code <= 0xFF; ++code) {
        if (NamedKeys().count(code) != 0) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << code);
        // The sentinel is compared by address, not by content, so this proves GetKeyName does not
        // write the out pointer at all when it has no name.
        const char* name = untouched;
        EXPECT_EQ(hotKey->GetKeyName(code, &name), 0);
        EXPECT_EQ(name, untouched);
    }
}

// By these cases, a name comes from the low byte only when bits 8 to 15 are clear, and bits 16 and
// up make no difference: 0x80800041 gives "A", 0x0141 and 0x8070 give nothing, 0x40000000 leaves a
// zero low byte, and 0xA0 and 0x5B are simply not in the table.
TEST_F(KeyNameTest, ModifierBitsMeanNoNameAndHigherBitsAreIgnored) {
    const char* const untouched = "untouched";
    const struct {
        uint32_t code;
        const char* expected;  // null: no name
    } cases[] = {
        {0x0141, nullptr},  {0x8070, nullptr},     {0x80000100, nullptr},
        {0xA0, nullptr},    {0x5B, nullptr},       {0x80800041, "A"},
        {0xC0000070, "F1"}, {0x00FF006A, "Mum *"}, {0x40000000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << c.code);
        const char* name = untouched;
        // The expected return is 1 exactly when a name is expected, so a call that returns 1 but
        // leaves the sentinel in place also fails.
        EXPECT_EQ(hotKey->GetKeyName(c.code, &name), c.expected != nullptr ? 1 : 0);
        if (c.expected != nullptr) {
            EXPECT_STREQ(name, c.expected);
        } else {
            EXPECT_EQ(name, untouched);
        }
    }
}

// A null out pointer is accepted, and the return value still tells whether the code has a name.
TEST_F(KeyNameTest, AnswersWithoutAnOutPointer) {
    EXPECT_EQ(hotKey->GetKeyName(0x70, nullptr), 1);
    EXPECT_EQ(hotKey->GetKeyName(0xA0, nullptr), 0);
}

// The name is read after Release while the library is still loaded, so the text must not live in
// the released object's storage.
TEST_F(KeyNameTest, NamesOutliveTheObject) {
    const char* name = nullptr;
    ASSERT_EQ(hotKey->GetKeyName(0x1B, &name), 1);
    hotKey->Release();
    hotKey = nullptr;
    EXPECT_STREQ(name, "Escape");
}

}  // namespace
