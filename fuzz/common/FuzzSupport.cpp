/*
 * Backs the helpers the harnesses share: a scratch folder per process, decoding fuzz bytes into
 * wide texts, whole-file writes and looking up plug-in exports. Each helper reports errors through
 * Fail, which aborts so that libFuzzer keeps the input. The folder is made on first use and
 * removed at normal exit by a static destructor, which an abort skips.
 */
#include "FuzzSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

struct FolderOwner {
    fs::path folder;
    FolderOwner() {
        // Memory-backed where there is such a folder: a disk's file system flushes files
        // that are truncated and rewritten, which every run does.
        std::error_code error;
        const fs::path parent = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                                    ? fs::path("/dev/shm")
                                    : fs::temp_directory_path();
        std::string pattern = (parent / "keyloom-fuzz-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so the pattern must be a writable string.
        if (mkdtemp(pattern.data()) == nullptr) {
            Fail("no temporary folder");
        }
        folder = pattern;
    }
    ~FolderOwner() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

}  // namespace

const fs::path& ProcessFolder() {
    // A function-local static, so the folder is made on the first call only and removed at normal
    // exit.
    static FolderOwner owner;
    return owner.folder;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz failure: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

std::wstring WideText(std::string_view bytes) {
    std::wstring text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The escape needs two bytes after it, so an 0xFF among the last two bytes stays the
        // single character 0xFF. Example: bytes 41 FF 3D D8 give 'A' and then the unit 0xD83D.
        if (byte == 0xFF && i + 2 < bytes.size()) {
            const auto low = static_cast<unsigned char>(bytes[i + 1]);
            const auto high = static_cast<unsigned char>(bytes[i + 2]);
            text += static_cast<wchar_t>(low | (high << 8));
            i += 2;
        } else {
            text += static_cast<wchar_t>(byte);
        }
    }
    // The interface's texts end at their first NUL.
    return text.substr(0, text.find(L'\0'));
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write a file of the harness");
    }
}

void* PluginExport(const char* libraryPath, const char* exportName) {
    void* library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        Fail("plug-in does not load");
    }
    void* function = dlsym(library, exportName);
    if (function == nullptr) {
        Fail("plug-in export missing");
    }
    return function;
}

}  // namespace fuzz
