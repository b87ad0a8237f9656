/*
 * Maps virtual-key codes to the quoted names that key steps carry. buildKeyNames fills the map
 * from four generated ranges and a fixed list, all through insertName, which wraps each name in
 * double quotes. The lookups then read the map: contains and name for a single code, size for the
 * count, and rows for everything in code order.
 */
#include "KeyNameTable.h"

namespace {

struct NamedKey {
    int code;
    const char* name;
};

// Keys whose names follow no rule; the digit, letter, keypad digit and function key runs
// are generated below.
constexpr NamedKey kNamedKeys[] = {
    {8, "Backspace"},   {9, "Tab"},           {13, "Enter"},        {16, "Shift"},
    {17, "Ctrl"},       {18, "Alt"},          {19, "Pause"},        {20, "Caps Lock"},
    {27, "Esc"},        {32, "Space"},        {33, "Page Up"},      {34, "Page Down"},
    {35, "End"},        {36, "Home"},         {37, "Left"},         {38, "Up"},
    {39, "Right"},      {40, "Down"},         {44, "Print Screen"}, {45, "Insert"},
    {46, "Delete"},     {91, "Left Win"},     {92, "Right Win"},    {106, "Num *"},
    {107, "Num +"},     {109, "Num -"},       {110, "Num ."},       {111, "Num /"},
    {144, "Num Lock"},  {145, "Scroll Lock"}, {160, "Left Shift"},  {161, "Right Shift"},
    {162, "Left Ctrl"}, {163, "Right Ctrl"},  {164, "Left Alt"},    {165, "Right Alt"},
    {186, ";"},         {187, "="},           {188, ","},           {189, "-"},
    {190, "."},         {191, "/"},           {192, "`"},           {219, "["},
    {220, "\\"},        {221, "]"},           {222, "'"},
};

}  // namespace

// 10 digits, 26 letters, 10 keypad digits and 12 function keys make 58 rows; the 47 fixed names
// bring the total to 105.
void KeyNameTable::buildKeyNames() {
    for (int code = 48; code <= 57; ++code) {
        insertName(code, QString(QChar('0' + code - 48)));
    }
    for (int code = 65; code <= 90; ++code) {
        insertName(code, QString(QChar('A' + code - 65)));
    }
    for (int code = 96; code <= 105; ++code) {
        // Code 96 gives Num 0 and code 105 gives Num 9.
        insertName(code, QStringLiteral("Num ") + QChar('0' + code - 96));
    }
    for (int code = 112; code <= 123; ++code) {
        // Code 112 gives F1 and code 123 gives F12.
        insertName(code, QStringLiteral("F") + QString::number(code - 111));
    }
    for (const NamedKey& key : kNamedKeys) {
        insertName(key.code, QString::fromLatin1(key.name));
    }
}

bool KeyNameTable::contains(int code) const {
    // The count in a std::map is 0 or 1.
    return names.count(code) != 0;
}

QString KeyNameTable::name(int code) const {
    const auto row = names.find(code);
    // An unknown code gives a null text, which is also empty.
    return row == names.end() ? QString() : row->second;
}

int KeyNameTable::size() const {
    return static_cast<int>(names.size());
}

void KeyNameTable::insertName(int code, const QString& bareName) {
    // emplace leaves an existing row untouched, so the first name given for a code stays and a
    // second build adds nothing. Page Up is stored as "Page Up" with the quotes.
    names.emplace(code, QLatin1Char('"') + bareName + QLatin1Char('"'));
}
