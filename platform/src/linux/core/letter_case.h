// Internal: names that Windows compares without letter case (classes, INI sections, keys).
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);

// A form of the name under which names that compare equal are also equal as strings.
std::wstring FoldCase(std::wstring_view name);

}  // namespace platform::detail
