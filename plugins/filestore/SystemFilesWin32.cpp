/*
 * Windows versions of the store's file primitives. ReplacementFile writes new contents into a
 * randomly named temporary file beside the target, and on Commit flushes it, closes it and moves
 * it over the target, so the target keeps its old contents unless the move succeeds. Discard and
 * the destructor close and delete a temporary file that is still open, so a failed Write leaves
 * nothing behind once the object goes. SourceFile opens an existing regular disk file for reading
 * in pieces and reports its size. MakeUserOnlyFolder creates one folder with default security.
 */
#include "SystemFiles.h"

#include <windows.h>

#include <string>
#include <random>

namespace filestore {

namespace fs = std::filesystem;

namespace {

// Each try draws a fresh 32-bit random suffix. After 16 names that already exist, the constructor
// gives up and the object stays unopened.
constexpr int kNameAttempts = 16;
// The calls take a DWORD length, so longer buffers go in pieces of at most 1 GiB. Write loops over
// the pieces; Read returns one piece per call.
constexpr DWORD kLargestChunk = 1u << 30;

HANDLE Native(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// "<name>.<8 hex digits>.znf-tmp" beside target.
fs::path CandidateName(const fs::path& target) {
    std::random_device random;
    unsigned value = static_cast<unsigned>(random());
    std::string suffix(".00000000.znf-tmp");
    // Fills positions 8 down to 1 with the lowest nibble first, so 0x1234abcd gives
    // ".1234abcd.znf-tmp". Position 0 keeps its dot.
    for (size_t digit = 8; digit > 0; --digit, value >>= 4) {
        suffix[digit] = "0123456789abcdef"[value & 0xF];
    }
    fs::path candidate = target;
    candidate += suffix;
    return candidate;
}

}  // namespace

// On Windows the files inherit the access rules of the folder they are made in (the user's
// profile); there is no mode to set.
ReplacementFile::ReplacementFile(const fs::path& targetPath, NewFileAccess) : target(targetPath) {
    // A path without a file name, such as one ending in a separator, leaves the object unopened.
    if (!target.has_filename()) {
        return;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = CandidateName(target);
        // CREATE_NEW fails on any existing entry, a link included.
        HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Only a name clash tries another name. Any other error, such as a missing folder,
            // ends at once with nothing created.
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return;
        }
        temporary = candidate;
        handle = reinterpret_cast<intptr_t>(file);
        return;
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::Discard() {
    if (!IsOpen()) {
        return;
    }
    CloseHandle(Native(handle));
    handle = kNoHandle;
    DeleteFileW(temporary.c_str());
}

bool ReplacementFile::Write(const uint8_t* data, size_t size) {
    if (!IsOpen()) {
        return false;
    }
    while (size > 0) {
        const DWORD chunk = size > kLargestChunk ? kLargestChunk : static_cast<DWORD>(size);
        DWORD written = 0;
        // A call that succeeds but writes nothing would loop forever, so it counts as failure. The
        // temporary file stays until Discard or the destructor.
        if (!WriteFile(Native(handle), data, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool ReplacementFile::Commit() {
    if (!IsOpen()) {
        return false;
    }
    if (!FlushFileBuffers(Native(handle))) {
        Discard();
        return false;
    }
    // The handle is closed before the move, and reset whatever the close returns. If the close or
    // the move fails, the temporary file is deleted and the target keeps its old contents.
    const bool closed = CloseHandle(Native(handle)) != 0;
    handle = kNoHandle;
    if (!closed || !MoveFileExW(temporary.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

SourceFile::SourceFile(const fs::path& path, bool noLink) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (noLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // Only a regular disk file is kept. Pipes and devices are refused, as are folders, and with
    // noLink a link itself, which is opened as a reparse point rather than followed and is then
    // rejected by its attribute.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(file);
        return;
    }
    handle = reinterpret_cast<intptr_t>(file);
}

SourceFile::~SourceFile() {
    if (IsOpen()) {
        CloseHandle(Native(handle));
    }
}

long long SourceFile::Read(uint8_t* buffer, size_t size) {
    if (!IsOpen()) {
        return -1;
    }
    const DWORD chunk = size > kLargestChunk ? kLargestChunk : static_cast<DWORD>(size);
    DWORD count = 0;
    // At end of file ReadFile succeeds with a count of 0, so 0 means the end and -1 means an
    // error.
    if (!ReadFile(Native(handle), buffer, chunk, &count, nullptr)) {
        return -1;
    }
    return count;
}

long long SourceFile::Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !GetFileSizeEx(Native(handle), &size)) {
        return -1;
    }
    return size.QuadPart;
}

// With no security descriptor, the folder takes the access rules of its parent. A folder that
// already exists makes this fail.
bool MakeUserOnlyFolder(const fs::path& folder) {
    return CreateDirectoryW(folder.c_str(), nullptr) != 0;
}

}  // namespace filestore
