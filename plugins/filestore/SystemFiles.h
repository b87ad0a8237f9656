// The few file primitives the store needs beyond the standard library: files created
// exclusively with a mode of the store's choosing, flushed to the disk before they replace
// a target, and sources that are opened only when they are regular files. One
// implementation per system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace filestore {

// Who may read a file the store makes. A file that replaces another keeps the old one's mode
// either way.
enum class NewFileAccess {
    UserOnly,     // inside the store: the user alone, whatever the umask
    HostDefault,  // the host's own files (exports): as the process creates files by default
};

// A uniquely named temporary file beside a target, created exclusively (never through an
// existing entry or a link), that replaces the target only on Commit. Two writers of one
// target each have their own: the last rename wins and no reader sees a mixture.
class ReplacementFile {
public:
    ReplacementFile(const std::filesystem::path& target, NewFileAccess access);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool IsOpen() const { return handle != kNoHandle; }
    bool Write(const uint8_t* data, size_t size);
    // Flushes the file to the disk, renames it over the target and flushes the folder.
    bool Commit();

private:
    static constexpr intptr_t kNoHandle = -1;
    void Discard();

    std::filesystem::path target;
    std::filesystem::path temporary;
    intptr_t handle = kNoHandle;
};

// A regular file opened for reading; anything else (a folder, a pipe, a device) is refused
// without waiting. With noLink, a link in the last component is refused too.
class SourceFile {
public:
    SourceFile(const std::filesystem::path& path, bool noLink);
    ~SourceFile();

    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    bool IsOpen() const { return handle != kNoHandle; }
    // Bytes read into buffer, 0 at the end, -1 on an error.
    long long Read(uint8_t* buffer, size_t size);
    // The file's size in bytes, -1 when unknown.
    long long Size() const;

private:
    static constexpr intptr_t kNoHandle = -1;
    intptr_t handle = kNoHandle;
};

// Creates one folder that only the user may enter; false when it could not be made.
bool MakeUserOnlyFolder(const std::filesystem::path& folder);

}  // namespace filestore
