/*
 * Implements the file primitives with POSIX calls. A ReplacementFile exclusively creates a
 * randomly named file beside the target, sets its mode with fchmod and takes writes. On Commit it
 * fsyncs the file, renames it over the target and fsyncs the folder. Until Commit takes the
 * handle, Discard and the destructor unlink the temporary. SourceFile opens without blocking and
 * keeps the descriptor only for a regular file. Handles are held as intptr_t, with -1 meaning
 * none.
 */
#include "SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace filestore {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kUserOnlyFile = 0600;
constexpr mode_t kUserOnlyFolder = 0700;
constexpr mode_t kDefaultFile = 0666;  // narrowed by the umask
// Exclusive creation fails with EEXIST for a name already taken. After this many taken names the
// constructor gives up and the object stays closed.
constexpr int kNameAttempts = 16;

int Descriptor(intptr_t handle) {
    return static_cast<int>(handle);
}

// "<name>.<8 hex digits>.znf-tmp" beside target.
fs::path CandidateName(const fs::path& target) {
    std::random_device random;
    unsigned value = static_cast<unsigned>(random());
    std::string suffix(".00000000.znf-tmp");
    // Fills suffix positions 8 down to 1, just after the leading dot, from the low nibble upward.
    // For example, value 0x1a2b3c4d gives ".1a2b3c4d.znf-tmp".
    for (size_t digit = 8; digit > 0; --digit, value >>= 4) {
        suffix[digit] = "0123456789abcdef"[value & 0xF];
    }
    fs::path candidate = target;
    candidate += suffix;
    return candidate;
}

bool SyncFolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    // A bare file name has no parent, so its folder is the current one.
    if (folder.empty()) {
        folder = ".";
    }
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& targetPath, NewFileAccess access)
    : target(targetPath) {
    if (!target.has_filename()) {
        return;
    }
    // A file that is replaced keeps its mode; a new one gets the store's.
    struct stat existing {};
    // lstat does not follow a link, and a link is not a regular file. So a link at the target gets
    // no mode copied, and the new file takes the store's mode.
    const bool replacing = lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const mode_t createMode = access == NewFileAccess::UserOnly ? kUserOnlyFile : kDefaultFile;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = CandidateName(target);
        const int descriptor = open(
            candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (descriptor < 0) {
            // Another entry already has this name, so a fresh random name is tried. Any other
            // error ends the attempts.
            if (errno == EEXIST) {
                continue;
            }
            return;
        }
        temporary = candidate;
        handle = descriptor;
        break;
    }
    if (!IsOpen()) {
        return;
    }
    // The umask only narrows what open gave; fchmod states the mode exactly.
    bool moded = true;
    if (replacing) {
        // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits of
        // st_mode.
        moded = fchmod(Descriptor(handle), existing.st_mode & 07777) == 0;
    } else if (access == NewFileAccess::UserOnly) {
        moded = fchmod(Descriptor(handle), kUserOnlyFile) == 0;
    }
    if (!moded) {
        // A file whose mode could not be set is removed and the object left closed, so Write and
        // Commit return false.
        Discard();
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::Discard() {
    if (!IsOpen()) {
        return;
    }
    close(Descriptor(handle));
    handle = kNoHandle;
    unlink(temporary.c_str());
}

bool ReplacementFile::Write(const uint8_t* data, size_t size) {
    if (!IsOpen()) {
        return false;
    }
    while (size > 0) {
        const ssize_t written = write(Descriptor(handle), data, size);
        // A signal that interrupts the write before any byte is retried. A short write advances
        // data and loops for the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReplacementFile::Commit() {
    if (!IsOpen()) {
        return false;
    }
    const int descriptor = Descriptor(handle);
    if (fsync(descriptor) != 0) {
        Discard();
        return false;
    }
    // Cleared before close so Discard never closes the descriptor twice. From here, failure
    // cleanup is the explicit unlink.
    handle = kNoHandle;
    if (close(descriptor) != 0 || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename is in place; a folder that cannot be flushed does not undo it.
    SyncFolderOf(target);
    return true;
}

SourceFile::SourceFile(const fs::path& path, bool noLink) {
    // Without O_NONBLOCK opening a pipe would wait for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noLink ? O_NOFOLLOW : 0);
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    // fstat checks the very file that was opened, so nothing can be swapped in between the check
    // and the open.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return;
    }
    handle = descriptor;
}

SourceFile::~SourceFile() {
    if (IsOpen()) {
        close(Descriptor(handle));
    }
}

long long SourceFile::Read(uint8_t* buffer, size_t size) {
    if (!IsOpen()) {
        return -1;
    }
    for (;;) {
        const ssize_t count = read(Descriptor(handle), buffer, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        return count;
    }
}

long long SourceFile::Size() const {
    struct stat status {};
    if (!IsOpen() || fstat(Descriptor(handle), &status) != 0) {
        return -1;
    }
    return status.st_size;
}

bool MakeUserOnlyFolder(const fs::path& folder) {
    // mkdir fails when anything, a link included, already has the name. Callers must only ask for
    // folders that are missing.
    if (mkdir(folder.c_str(), kUserOnlyFolder) != 0) {
        return false;
    }
    // The umask may have taken bits the user needs. The mode is set through the folder just
    // made, never through a link that could have taken its name meanwhile.
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool moded = fchmod(descriptor, kUserOnlyFolder) == 0;
    close(descriptor);
    return moded;
}

}  // namespace filestore
