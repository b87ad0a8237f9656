// The file store's interface, as a host sees it. Hosts call it through its table, so the
// order of the operations is fixed. Results: 1 for success, 0 for failure, unless noted.
//
// Texts handed back (json, path, text) belong to the store: each stays valid until the same
// operation is called again, on any object. Wide texts are paths and names; byte texts are
// NUL-terminated and stored exactly as given. Paths inside the store are relative to their
// folder; a backslash separates their parts on every system.
#pragma once

#include <cstdint>

class ZNFile {
public:
    // Destroys the object; returns 0.
    virtual int Release() = 0;

    // JSON array of {"File": ...} for the entries of UserData/{userNo}/{subFolder}: full paths
    // when fullPaths is not 0. "null" for an empty folder; 0 when the folder cannot be read.
    virtual int ListUserFiles(int userNo, const wchar_t* subFolder, int fullPaths,
                              const char** json) = 0;
    // Copies sourceFile in, creating missing folders and replacing an existing file.
    virtual int ImportUserFile(int userNo, const wchar_t* relativePath,
                               const wchar_t* sourceFile) = 0;
    // Copies the entry out to targetFile, replacing it; creates no folder.
    virtual int ExportUserFile(int userNo, const wchar_t* relativePath,
                               const wchar_t* targetFile) = 0;
    // Deletes the file, or the folder with everything in it.
    virtual int DeleteUserFile(int userNo, const wchar_t* relativePath) = 0;
    // The entry's full path, whether or not it exists. Touches no file.
    virtual int GetUserFilePath(int userNo, const wchar_t* relativePath, const wchar_t** path) = 0;

    // As the user-file operations, in ModelData/{modelNo}.
    virtual int ImportModelFile(int modelNo, const wchar_t* relativePath,
                                const wchar_t* sourceFile) = 0;
    virtual int ExportModelFile(int modelNo, const wchar_t* relativePath,
                                const wchar_t* targetFile) = 0;
    virtual int DeleteModelFile(int modelNo, const wchar_t* relativePath) = 0;
    virtual int GetModelFilePath(int modelNo, const wchar_t* relativePath,
                                 const wchar_t** path) = 0;

    // Protected records. A read fails for a missing, damaged or foreign container.
    virtual int ReadAccount(const char** text) = 0;
    virtual int WriteAccount(const char* text) = 0;
    // pathBelowBase starts with a backslash and is appended to the base folder.
    virtual int ReadAppConfig(const wchar_t* pathBelowBase, const char** text) = 0;
    virtual int WriteAppConfig(const wchar_t* pathBelowBase, const char* text) = 0;
    // UserData/{userNo}/{profileFolderId}/{name}
    virtual int ReadProfile(int userNo, uint64_t profileFolderId, const wchar_t* name,
                            const char** text) = 0;
    virtual int WriteProfile(int userNo, uint64_t profileFolderId, const wchar_t* name,
                             const char* text) = 0;
    // ModelData/{modelNo}/{name}; modelNo needs at most 7 characters in decimal.
    virtual int ReadModelData(int modelNo, const wchar_t* name, const char** text) = 0;
    virtual int WriteModelData(int modelNo, const wchar_t* name, const char* text) = 0;

    // Deletes the base folder with everything in it. It is recreated by the next import or
    // container write that creates folders; WriteAccount fails until then.
    virtual int DeleteAllData() = 0;

    virtual ~ZNFile() = default;
};

// The library's one export, "ZNFileRegister": a new store, or null when bits 8 to 31 of
// version differ from 0x01000001. Throws the byte string "newfail" when the object cannot be
// allocated.
using ZNFileRegisterFunction = ZNFile* (*)(uint32_t version);
