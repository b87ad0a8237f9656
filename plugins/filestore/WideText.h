// Conversions of the interface's wide texts, independent of the process locale.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace filestore {

// The length in UTF-16 units, the unit of the store's path limits on every system.
size_t Utf16Length(std::wstring_view text);

// A filesystem path from a wide text, without depending on the C locale.
std::filesystem::path WidePath(std::wstring_view text);

}  // namespace filestore
