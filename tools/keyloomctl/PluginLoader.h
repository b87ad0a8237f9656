// Loads the suite's plug-ins as every host does: the library from beside this program (or
// from the installed folder), its one undecorated register export, the interface version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class JQOperations;
struct JQDriverInfo;
class ZNFile;
class ZNHotKey;
class ZNSTray;

namespace keyloomctl {

constexpr uint32_t kHostInterfaceVersion = 0x01000001;

// One loaded plug-in library. Stays mapped until the object ends, unless keepMapped: a
// library whose code the system may still call (the tray's window class) is never unmapped.
class PluginLibrary {
public:
    // Throws CommandError (exit 1) saying where it looked when no folder holds the file or
    // the loader refuses it.
    explicit PluginLibrary(const std::string& fileName, bool keepMapped = false);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& Path() const { return path_; }
    // The export, or a CommandError naming the library.
    void* Export(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string path_;
    bool keepMapped_;
};

// The folders searched, in order: beside the executable, then the installed folders.
std::vector<std::string> PluginFolders();

// File names of the four libraries as the build and the package lay them out.
extern const char* const kDriverLibrary;
extern const char* const kFileStoreLibrary;
extern const char* const kHotKeyLibrary;
extern const char* const kTrayLibrary;

// The register exports called with kHostInterfaceVersion; a null answer becomes a
// CommandError naming the version.
JQDriverInfo* RegisterDriver(const PluginLibrary& library);
ZNFile* RegisterFileStore(const PluginLibrary& library);
ZNHotKey* RegisterHotKey(const PluginLibrary& library);
ZNSTray* RegisterTray(const PluginLibrary& library);

}  // namespace keyloomctl
