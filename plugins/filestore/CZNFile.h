// The file store: the suite's files below one base folder in the user's roaming data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ContainerTag.h"
#include "StoreFolders.h"
#include "StorePaths.h"
#include "ZNFile.h"

class CZNFile final : public ZNFile {
public:
    // Finds the base folder and creates it when missing. Without a roaming folder the object
    // still works, failing every operation but the path queries.
    CZNFile();
    ~CZNFile() override;

    CZNFile(const CZNFile&) = delete;
    CZNFile& operator=(const CZNFile&) = delete;

    int Release() override;
    int ListUserFiles(int userNo, const wchar_t* subFolder, int fullPaths,
                      const char** json) override;
    int ImportUserFile(int userNo, const wchar_t* relativePath, const wchar_t* sourceFile) override;
    int ExportUserFile(int userNo, const wchar_t* relativePath, const wchar_t* targetFile) override;
    int DeleteUserFile(int userNo, const wchar_t* relativePath) override;
    int GetUserFilePath(int userNo, const wchar_t* relativePath, const wchar_t** path) override;
    int ImportModelFile(int modelNo, const wchar_t* relativePath,
                        const wchar_t* sourceFile) override;
    int ExportModelFile(int modelNo, const wchar_t* relativePath,
                        const wchar_t* targetFile) override;
    int DeleteModelFile(int modelNo, const wchar_t* relativePath) override;
    int GetModelFilePath(int modelNo, const wchar_t* relativePath, const wchar_t** path) override;
    int ReadAccount(const char** text) override;
    int WriteAccount(const char* text) override;
    int ReadAppConfig(const wchar_t* pathBelowBase, const char** text) override;
    int WriteAppConfig(const wchar_t* pathBelowBase, const char* text) override;
    int ReadProfile(int userNo, uint64_t profileFolderId, const wchar_t* name,
                    const char** text) override;
    int WriteProfile(int userNo, uint64_t profileFolderId, const wchar_t* name,
                     const char* text) override;
    int ReadModelData(int modelNo, const wchar_t* name, const char** text) override;
    int WriteModelData(int modelNo, const wchar_t* name, const char* text) override;
    int DeleteAllData() override;

private:
    filestore::StorePaths Paths() const { return filestore::StorePaths(basePath); }

    // The shared steps of the operations. They may throw (out of memory); the operations
    // turn that into failure.
    int ImportInto(const std::optional<std::wstring>& target, const wchar_t* sourceFile) const;
    int ExportFrom(const std::optional<std::wstring>& source, const wchar_t* targetFile) const;
    int DeleteAt(const std::optional<std::wstring>& path) const;
    int ReadRecord(const std::optional<std::wstring>& path, uint8_t category, std::string& buffer,
                   const char** text) const;
    int WriteRecord(const std::optional<std::wstring>& path, bool createFolders, uint8_t category,
                    const filestore::ContainerTag& tag, const char* text) const;

    // No link below the base folder on the way to path (the last component as last says).
    bool Inside(const std::filesystem::path& path, filestore::LastComponent last) const;

    // The base folder: the roaming folder followed by "ZNS-V40"; empty when that folder is
    // unknown. Fixed at construction.
    std::wstring basePath;
};
