// Internal: files named by Win32 callers, where a backslash is a path separator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

std::filesystem::path NativePath(std::wstring_view windowsPath);

// The whole content of a regular file; empty when it cannot be read or holds more than
// maxBytes.
std::optional<std::string> ReadHostFile(std::wstring_view windowsPath,
                                        uintmax_t maxBytes = UINTMAX_MAX);

}  // namespace platform::detail
