/*
 * Reads host files named by Windows-style paths: backslashes become slashes, and the wide text is
 * converted to UTF-8 before the filesystem sees it. ReadHostFile returns nothing for an empty
 * path, a path that is missing or not a regular file, an open or read failure, or content longer
 * than maxBytes.
 */
#include "host_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "wide_text.h"

namespace platform::detail {

std::filesystem::path NativePath(std::wstring_view windowsPath) {
    std::wstring path(windowsPath);
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return std::filesystem::path(ToUtf8(path));
}

std::optional<std::string> ReadHostFile(std::wstring_view windowsPath, uintmax_t maxBytes) {
    if (windowsPath.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path path = NativePath(windowsPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // Read at most one byte past the limit, whatever the file grows to meanwhile.
    std::string content;
    char buffer[65536];
    // gcount keeps the loop going through the last, short chunk, where read fails at end of file.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        content.append(buffer, static_cast<size_t>(file.gcount()));
        // Checked after each chunk, so reading stops once the limit is passed.
        if (content.size() > maxBytes) {
            return std::nullopt;
        }
    }
    // bad separates a read error from the normal end of file.
    if (file.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace platform::detail
