/*
 * Keeps the host's data files in one base folder under the roaming application-data folder and
 * serves the host's file calls there. Each public call runs inside Guarded, turns its names into a
 * path with Paths(), returns 0 when that gives none, and checks with Inside that the path lies
 * below the base with no link on the way before it copies, deletes, reads or writes. Records are
 * container files of a category and tag. Text and paths go back as pointers into
 * SharedResultBuffers, one buffer per kind of result. An empty basePath, left when the constructor
 * could not set it, makes every operation return 0.
 */
#include "CZNFile.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "CategoryTable.h"
#include "DataFolderNames.h"
#include "ContainerFile.h"
#include "FileOperations.h"
#include "FolderListing.h"
#include "HostPath.h"
#include "ResultBuffers.h"
#include "Utf8Conversion.h"
#include "RoamingFolder.h"
#include "StoreFolders.h"
#include "SystemFiles.h"
#include "WideText.h"

using namespace filestore;

namespace {

// No exception may reach the host: any that escapes an operation makes it fail.
template <typename Operation>
int Guarded(Operation operation) noexcept {
    try {
        return operation();
    } catch (...) {
        return 0;
    }
}

// The tag comes from the fixed tag the category table holds for that category.
ContainerTag FixedTagOf(uint8_t category) {
    ContainerTag tag{};
    MakeTag(FindCategory(category)->fixedTag, tag);
    return tag;
}

// Copies value into buffer and points *path at that copy, so the pointer holds only until buffer
// is next assigned.
int Returning(const std::wstring& value, std::wstring& buffer, const wchar_t** path) {
    buffer = value;
    *path = buffer.c_str();
    return 1;
}

}  // namespace

// basePath is the roaming folder, a separator and the store's folder name; with no roaming folder,
// or on any exception, it stays empty. Errors making the parent folders only land in error, and an
// existing base folder keeps its current access.
CZNFile::CZNFile() {
    try {
        const std::wstring roaming = RoamingAppDataFolder();
        if (roaming.empty()) {
            return;
        }
        basePath = roaming + kSeparator + std::wstring(keyloom::data::kBaseFolderW);
        std::error_code error;
        const std::filesystem::path base = WidePath(basePath);
        if (!std::filesystem::is_directory(base, error)) {
            // The levels above are the user's; the base folder is the store's own.
            std::filesystem::create_directories(base.parent_path(), error);
            MakeUserOnlyFolder(base);
        }
    } catch (...) {
        basePath.clear();
    }
}

CZNFile::~CZNFile() = default;

// Deletes the object itself, so the caller must not use the pointer afterwards; the result is
// always 0.
int CZNFile::Release() {
    delete this;
    return 0;
}

// The prefix goes before each listed name: the folder's full UTF-8 path when fullPaths is nonzero,
// else the sub-folder with native separators and one trailing separator, and nothing for an empty
// sub-folder. The listed folder itself must not be a link.
int CZNFile::ListUserFiles(int userNo, const wchar_t* subFolder, int fullPaths, const char** json) {
    return Guarded([&] {
        if (basePath.empty() || subFolder == nullptr || json == nullptr) {
            return 0;
        }
        const std::optional<std::wstring> folder = Paths().ListingFolder(userNo, subFolder);
        if (!folder) {
            return 0;
        }
        std::string prefix;
        if (fullPaths != 0) {
            prefix = text::WideToUtf8(*folder);
        } else if (*subFolder != L'\0') {
            prefix = text::WideToUtf8(ToNativeSeparators(subFolder) + kSeparator);
        }
        const std::filesystem::path folderPath = WidePath(*folder);
        if (!Inside(folderPath, LastComponent::MustNotBeLink)) {
            return 0;
        }
        std::optional<std::string> listing = ListFolderAsJson(folderPath, prefix);
        if (!listing) {
            return 0;
        }
        // The listing replaces the shared buffer's text, so a pointer handed out by the previous
        // listing can no longer be relied on.
        std::string& buffer = SharedResultBuffers().listing;
        buffer = std::move(*listing);
        *json = buffer.c_str();
        return 1;
    });
}

// Missing folders below the base are created before the check, and the copied file is user-only; a
// missing target or source, or an empty basePath, gives 0.
int CZNFile::ImportInto(const std::optional<std::wstring>& target,
                        const wchar_t* sourceFile) const {
    if (basePath.empty() || !target || sourceFile == nullptr) {
        return 0;
    }
    const std::filesystem::path targetPath = WidePath(*target);
    // The target itself may be a link: the new file replaces the link, not what it names.
    if (!EnsureFoldersBelow(WidePath(basePath), targetPath) ||
        !Inside(targetPath, LastComponent::MayBeLink)) {
        return 0;
    }
    return CopyReplacing(WidePath(ToNativeSeparators(sourceFile)), false, targetPath,
                         NewFileAccess::UserOnly)
               ? 1
               : 0;
}

// Only the source lies in the store and must not be a link; the target is the host's own path and
// gets the host's default access.
int CZNFile::ExportFrom(const std::optional<std::wstring>& source,
                        const wchar_t* targetFile) const {
    if (basePath.empty() || !source || targetFile == nullptr) {
        return 0;
    }
    const std::filesystem::path sourcePath = WidePath(*source);
    if (!Inside(sourcePath, LastComponent::MustNotBeLink)) {
        return 0;
    }
    return CopyReplacing(sourcePath, true, WidePath(ToNativeSeparators(targetFile)),
                         NewFileAccess::HostDefault)
               ? 1
               : 0;
}

int CZNFile::DeleteAt(const std::optional<std::wstring>& path) const {
    if (basePath.empty() || !path) {
        return 0;
    }
    const std::filesystem::path entry = WidePath(*path);
    // A link is removed itself; one further up would lead the deletion outside.
    if (!Inside(entry, LastComponent::MayBeLink)) {
        return 0;
    }
    return DeleteEntry(entry) ? 1 : 0;
}

// Checks the path against the base folder; last says whether the final component alone may be a
// link.
bool CZNFile::Inside(const std::filesystem::path& path, LastComponent last) const {
    return NoLinkBelow(WidePath(basePath), path, last);
}

// A null relativePath returns 0 before any path is formed; ImportInto rejects a path Paths() could
// not form.
int CZNFile::ImportUserFile(int userNo, const wchar_t* relativePath, const wchar_t* sourceFile) {
    return Guarded([&] {
        return relativePath ? ImportInto(Paths().UserFile(userNo, relativePath), sourceFile) : 0;
    });
}

int CZNFile::ExportUserFile(int userNo, const wchar_t* relativePath, const wchar_t* targetFile) {
    return Guarded([&] {
        return relativePath ? ExportFrom(Paths().UserFile(userNo, relativePath), targetFile) : 0;
    });
}

int CZNFile::DeleteUserFile(int userNo, const wchar_t* relativePath) {
    return Guarded(
        [&] { return relativePath ? DeleteAt(Paths().UserFile(userNo, relativePath)) : 0; });
}

// Uses UserFileQuery rather than UserFile, and hands the path back through its own shared buffer,
// so other results stay untouched.
int CZNFile::GetUserFilePath(int userNo, const wchar_t* relativePath, const wchar_t** path) {
    return Guarded([&] {
        if (relativePath == nullptr || path == nullptr) {
            return 0;
        }
        const std::optional<std::wstring> full = Paths().UserFileQuery(userNo, relativePath);
        return full ? Returning(*full, SharedResultBuffers().userFilePath, path) : 0;
    });
}

int CZNFile::ImportModelFile(int modelNo, const wchar_t* relativePath, const wchar_t* sourceFile) {
    return Guarded([&] {
        return relativePath ? ImportInto(Paths().ModelFile(modelNo, relativePath), sourceFile) : 0;
    });
}

int CZNFile::ExportModelFile(int modelNo, const wchar_t* relativePath, const wchar_t* targetFile) {
    return Guarded([&] {
        return relativePath ? ExportFrom(Paths().ModelFile(modelNo, relativePath), targetFile) : 0;
    });
}

int CZNFile::DeleteModelFile(int modelNo, const wchar_t* relativePath) {
    return Guarded(
        [&] { return relativePath ? DeleteAt(Paths().ModelFile(modelNo, relativePath)) : 0; });
}

int CZNFile::GetModelFilePath(int modelNo, const wchar_t* relativePath, const wchar_t** path) {
    return Guarded([&] {
        if (relativePath == nullptr || path == nullptr) {
            return 0;
        }
        const std::optional<std::wstring> full = Paths().ModelFileQuery(modelNo, relativePath);
        return full ? Returning(*full, SharedResultBuffers().modelFilePath, path) : 0;
    });
}

// Each kind of record passes its own shared buffer, so reading one kind leaves the text returned
// for another intact; the file must not be a link.
int CZNFile::ReadRecord(const std::optional<std::wstring>& path, uint8_t category,
                        std::string& buffer, const char** text) const {
    if (basePath.empty() || !path || text == nullptr) {
        return 0;
    }
    const std::filesystem::path file = WidePath(*path);
    if (!Inside(file, LastComponent::MustNotBeLink)) {
        return 0;
    }
    std::optional<std::string> body = ReadContainerFile(file, category);
    if (!body) {
        return 0;
    }
    buffer = std::move(*body);
    *text = buffer.c_str();
    return 1;
}

// Folders below the base are made first when createFolders is set, then the path is checked with
// the last component allowed to be a link.
int CZNFile::WriteRecord(const std::optional<std::wstring>& path, bool createFolders,
                         uint8_t category, const ContainerTag& tag, const char* text) const {
    if (basePath.empty() || !path || text == nullptr) {
        return 0;
    }
    const std::filesystem::path file = WidePath(*path);
    if (createFolders && !EnsureFoldersBelow(WidePath(basePath), file)) {
        return 0;
    }
    if (!Inside(file, LastComponent::MayBeLink)) {
        return 0;
    }
    return WriteContainerFile(file, category, tag, text) ? 1 : 0;
}

int CZNFile::ReadAccount(const char** text) {
    return Guarded([&] {
        return ReadRecord(Paths().Account(), kCategoryAccount, SharedResultBuffers().account, text);
    });
}

int CZNFile::WriteAccount(const char* text) {
    return Guarded([&] {
        // The base folder is not recreated here: after DeleteAllData this fails.
        return WriteRecord(Paths().Account(), false, kCategoryAccount, FixedTagOf(kCategoryAccount),
                           text);
    });
}

// The path is taken below the base folder; unlike the account, the write creates missing folders.
int CZNFile::ReadAppConfig(const wchar_t* pathBelowBase, const char** text) {
    return Guarded([&] {
        if (pathBelowBase == nullptr) {
            return 0;
        }
        return ReadRecord(Paths().AppConfig(pathBelowBase), kCategoryAppConfig,
                          SharedResultBuffers().appConfig, text);
    });
}

int CZNFile::WriteAppConfig(const wchar_t* pathBelowBase, const char* text) {
    return Guarded([&] {
        if (pathBelowBase == nullptr) {
            return 0;
        }
        return WriteRecord(Paths().AppConfig(pathBelowBase), true, kCategoryAppConfig,
                           FixedTagOf(kCategoryAppConfig), text);
    });
}

int CZNFile::ReadProfile(int userNo, uint64_t profileFolderId, const wchar_t* name,
                         const char** text) {
    return Guarded([&] {
        if (name == nullptr) {
            return 0;
        }
        return ReadRecord(Paths().Profile(userNo, profileFolderId, name), kCategoryProfile,
                          SharedResultBuffers().profile, text);
    });
}

int CZNFile::WriteProfile(int userNo, uint64_t profileFolderId, const wchar_t* name,
                          const char* text) {
    return Guarded([&] {
        if (name == nullptr) {
            return 0;
        }
        return WriteRecord(Paths().Profile(userNo, profileFolderId, name), true, kCategoryProfile,
                           FixedTagOf(kCategoryProfile), text);
    });
}

// Model data is read with the profile category, the same one WriteModelData writes.
int CZNFile::ReadModelData(int modelNo, const wchar_t* name, const char** text) {
    return Guarded([&] {
        if (name == nullptr) {
            return 0;
        }
        return ReadRecord(Paths().ModelData(modelNo, name), kCategoryProfile,
                          SharedResultBuffers().modelData, text);
    });
}

// Model 1234567 gives the 7-character tag "1234567", while 12345678 needs 8 and the call returns
// 0; unlike other records the tag is not the category's fixed one.
int CZNFile::WriteModelData(int modelNo, const wchar_t* name, const char* text) {
    return Guarded([&] {
        ContainerTag tag{};
        // The model number is the tag, so it must fit in 7 characters.
        if (name == nullptr || !MakeTag(std::to_string(modelNo), tag)) {
            return 0;
        }
        return WriteRecord(Paths().ModelData(modelNo, name), true, kCategoryProfile, tag, text);
    });
}

// Passes the base folder itself to DeleteAt, which gives 0 when basePath is empty; basePath keeps
// its value afterwards.
int CZNFile::DeleteAllData() {
    return Guarded([&] { return DeleteAt(basePath); });
}
