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

std::optional<std::string> ReadHostFile(std::wstring_view windowsPath) {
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
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace platform::detail
