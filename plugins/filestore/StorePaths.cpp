/*
 * Builds the store's full paths by joining strings. Each builder first checks the host's text with
 * StaysBelow. It then joins base, an area, a decimal number and the text with native separators,
 * and measures the result in UTF-16 units against the full-path limit. Queried entries, profiles
 * and model data are also measured against the limit below the base. A builder returns nothing as
 * soon as one check fails. The base is only a view, so the string it was made from must outlive
 * the StorePaths object.
 */
#include "StorePaths.h"

#include <utility>

#include "DataFolderNames.h"
#include "HostPath.h"
#include "WideText.h"

namespace filestore {
namespace {

constexpr std::wstring_view kUserArea = keyloom::data::kUserAreaW;
constexpr std::wstring_view kModelArea = L"ModelData";
constexpr std::wstring_view kAccountFile = L"Account.znf";
// A listing matches every entry of its folder.
constexpr std::wstring_view kListingPattern = L"*.*";

// separator + area + separator + number + separator + rest
std::wstring AreaPath(std::wstring_view area, const std::wstring& number, std::wstring_view rest) {
    // Example: area "ModelData", number "7" and rest "a\b.txt" give "\ModelData\7\a\b.txt" with
    // backslash as native separator and "/ModelData/7/a/b.txt" with slash, ready to be appended to
    // the base.
    std::wstring path;
    path += kSeparator;
    path += area;
    path += kSeparator;
    path += number;
    path += kSeparator;
    path += ToNativeSeparators(rest);
    return path;
}

std::optional<std::wstring> IfFull(std::wstring path) {
    // A path of 259 units passes and one of 260 is refused, which with the terminator fills the
    // 260-unit buffer.
    if (Utf16Length(path) > kMaxFullPath) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

std::optional<std::wstring> StorePaths::Entry(std::wstring_view area, int number,
                                              std::wstring_view relativePath) const {
    if (!StaysBelow(relativePath)) {
        return std::nullopt;
    }
    // Only the full-path limit applies here. QueriedEntry also caps the part after the base.
    return IfFull(std::wstring(base) + AreaPath(area, std::to_wstring(number), relativePath));
}

std::optional<std::wstring> StorePaths::WithinLimits(const std::wstring& belowBase) const {
    // Checked before the base is added: a part of 255 units passes and one of 256 is refused. The
    // joined path must still pass IfFull.
    if (Utf16Length(belowBase) > kMaxBelowBase) {
        return std::nullopt;
    }
    return IfFull(std::wstring(base) + belowBase);
}

std::optional<std::wstring> StorePaths::QueriedEntry(std::wstring_view area, int number,
                                                     std::wstring_view relativePath) const {
    if (!StaysBelow(relativePath)) {
        return std::nullopt;
    }
    return WithinLimits(AreaPath(area, std::to_wstring(number), relativePath));
}

std::optional<std::wstring> StorePaths::UserFile(int userNo, std::wstring_view relativePath) const {
    return Entry(kUserArea, userNo, relativePath);
}

std::optional<std::wstring> StorePaths::ModelFile(int modelNo,
                                                  std::wstring_view relativePath) const {
    return Entry(kModelArea, modelNo, relativePath);
}

std::optional<std::wstring> StorePaths::UserFileQuery(int userNo,
                                                      std::wstring_view relativePath) const {
    return QueriedEntry(kUserArea, userNo, relativePath);
}

std::optional<std::wstring> StorePaths::ModelFileQuery(int modelNo,
                                                       std::wstring_view relativePath) const {
    return QueriedEntry(kModelArea, modelNo, relativePath);
}

std::optional<std::wstring> StorePaths::ListingFolder(int userNo,
                                                      std::wstring_view subFolder) const {
    if (!StaysBelow(subFolder)) {
        return std::nullopt;
    }
    std::wstring folder =
        std::wstring(base) + AreaPath(kUserArea, std::to_wstring(userNo), subFolder);
    folder += kSeparator;
    // The limit is tested with the "*.*" pattern appended, so a caller can add the pattern to the
    // returned folder. The pattern itself is not part of the result.
    if (!IfFull(folder + std::wstring(kListingPattern))) {
        return std::nullopt;
    }
    return folder;
}

// The account file sits directly in the base, so no host text is checked and only the length limit
// can refuse it.
std::optional<std::wstring> StorePaths::Account() const {
    std::wstring path(base);
    path += kSeparator;
    path += kAccountFile;
    return IfFull(std::move(path));
}

std::optional<std::wstring> StorePaths::AppConfig(std::wstring_view pathBelowBase) const {
    // The host's text starts with a separator and is appended to the base as it stands.
    if (pathBelowBase.empty() ||
        (pathBelowBase.front() != L'\\' && pathBelowBase.front() != L'/') ||
        !StaysBelow(pathBelowBase.substr(1))) {
        // Reached for an empty text, for one not starting with a separator, and for one whose rest
        // fails StaysBelow. For example, "cfg\a.json" and "\..\a.json" end here, while
        // "\cfg\a.json" goes on.
        return std::nullopt;
    }
    return IfFull(std::wstring(base) + ToNativeSeparators(pathBelowBase));
}

std::optional<std::wstring> StorePaths::Profile(int userNo, uint64_t profileFolderId,
                                                std::wstring_view name) const {
    if (!StaysBelow(name)) {
        return std::nullopt;
    }
    // profileFolderId is written in decimal as the folder below the user's number. Only the name
    // needs checking, since digits cannot leave the folder.
    std::wstring below =
        AreaPath(kUserArea, std::to_wstring(userNo), std::to_wstring(profileFolderId));
    below += kSeparator;
    below += ToNativeSeparators(name);
    return WithinLimits(below);
}

std::optional<std::wstring> StorePaths::ModelData(int modelNo, std::wstring_view name) const {
    if (!StaysBelow(name)) {
        return std::nullopt;
    }
    // Same layout as ModelFile, but also limited below the base like the queries.
    return WithinLimits(AreaPath(kModelArea, std::to_wstring(modelNo), name));
}

}  // namespace filestore
