// The full paths of the store's entries below the base folder. Each builder returns nothing
// when a host text would leave its folder or the path would exceed its limit, so a refused
// request never reaches the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace filestore {

// Every full path fits a buffer of 260 UTF-16 units, the part below the base one of 256.
constexpr size_t kMaxFullPath = 259;
constexpr size_t kMaxBelowBase = 255;

class StorePaths {
public:
    explicit StorePaths(std::wstring_view basePath) : base(basePath) {}

    // UserData/{userNo}/{relativePath} and ModelData/{modelNo}/{relativePath}, for copying,
    // deleting and listing.
    std::optional<std::wstring> UserFile(int userNo, std::wstring_view relativePath) const;
    std::optional<std::wstring> ModelFile(int modelNo, std::wstring_view relativePath) const;

    // The same entries as the path queries hand them out: also limited below the base.
    std::optional<std::wstring> UserFileQuery(int userNo, std::wstring_view relativePath) const;
    std::optional<std::wstring> ModelFileQuery(int modelNo, std::wstring_view relativePath) const;

    // The listed folder, ending in a separator.
    std::optional<std::wstring> ListingFolder(int userNo, std::wstring_view subFolder) const;

    // The containers.
    std::optional<std::wstring> Account() const;
    std::optional<std::wstring> AppConfig(std::wstring_view pathBelowBase) const;
    std::optional<std::wstring> Profile(int userNo, uint64_t profileFolderId,
                                        std::wstring_view name) const;
    std::optional<std::wstring> ModelData(int modelNo, std::wstring_view name) const;

private:
    std::optional<std::wstring> Entry(std::wstring_view area, int number,
                                      std::wstring_view relativePath) const;
    std::optional<std::wstring> QueriedEntry(std::wstring_view area, int number,
                                             std::wstring_view relativePath) const;
    std::optional<std::wstring> WithinLimits(const std::wstring& belowBase) const;

    std::wstring_view base;
};

}  // namespace filestore
