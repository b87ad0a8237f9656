/*
 * Writes the bytes into a user-only replacement for target and commits it only if the write
 * succeeded.
 */
#include "AtomicFileWriter.h"

#include "SystemFiles.h"

namespace filestore {

bool ReplaceFileAtomically(const std::filesystem::path& target, const std::vector<uint8_t>& bytes) {
    ReplacementFile file(target, NewFileAccess::UserOnly);
    return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace filestore
