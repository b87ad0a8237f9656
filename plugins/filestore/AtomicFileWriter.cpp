#include "AtomicFileWriter.h"

#include <fstream>
#include <system_error>

namespace filestore {

namespace fs = std::filesystem;

namespace {

// One fixed name per target: a write interrupted by a crash leaves at most one stray file,
// which the next write of the same target reuses.
fs::path TemporaryPathFor(const fs::path& target) {
    fs::path temporary = target;
    temporary += ".znf-writing";
    return temporary;
}

}  // namespace

bool ReplaceFileAtomically(const fs::path& target, const std::vector<uint8_t>& bytes) {
    if (!target.has_filename()) {
        return false;
    }
    const fs::path temporary = TemporaryPathFor(target);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        written = !out.fail();
    }
    std::error_code error;
    if (written) {
        fs::rename(temporary, target, error);
        if (!error) {
            return true;
        }
    }
    fs::remove(temporary, error);
    return false;
}

}  // namespace filestore
