/*
 * Looks up one key's value in INI text line by line, tracking whether the last section header
 * matched; names compare ignoring case, and the first matching key is returned.
 */
#include "ini_lookup.h"

#include "../core/letter_case.h"

namespace platform::detail {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// Strips one pair of matching outer quotes: 'a' becomes a, but 'a" stays as is.
std::wstring_view Unquote(std::wstring_view value) {
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::wstring> FindIniValue(std::wstring_view text, std::wstring_view section,
                                         std::wstring_view key) {
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find(L'\n');
        std::wstring_view line = text.substr(0, end);
        // Moves past the line and its newline; a last line without one takes the rest.
        text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);
        // Drops the carriage return of CRLF endings before trimming.
        if (!line.empty() && line.back() == L'\r') {
            line.remove_suffix(1);
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() == L';') {
            continue;
        }
        if (line.front() == L'[') {
            const size_t close = line.find(L']');
            // A header without ] takes the rest of the line as its name, so "[Main" names Main.
            const std::wstring_view name = line.substr(
                1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1);
            inSection = EqualIgnoringCase(TrimBlanks(name), section);
            continue;
        }
        const size_t equals = line.find(L'=');
        // Skips lines without = and keys outside the wanted section.
        if (!inSection || equals == std::wstring_view::npos) {
            continue;
        }
        if (EqualIgnoringCase(TrimBlanks(line.substr(0, equals)), key)) {
            return std::wstring(Unquote(TrimBlanks(line.substr(equals + 1))));
        }
    }
    return std::nullopt;
}

}  // namespace platform::detail
