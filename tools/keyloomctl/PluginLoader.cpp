/*
 * Finds a plug-in's shared library by searching the executable's folder and then the installed
 * folders, opens it with dlopen, and hands out its exports by name. PluginLibrary owns the handle,
 * so it must be constructed before any Register call, and it closes the handle when it ends unless
 * it was told to stay mapped. The Register wrappers look up a register export, call it with
 * kHostInterfaceVersion, and turn a refusal or a thrown string into an error that names the
 * library's path.
 */
#include "PluginLoader.h"

#include "FileIo.h"
#include "Io.h"

#include <JQDriverInfo.h>
#include <ZNFile.h>
#include <ZNHotKey.h>
#include <ZNSTray.h>

#include <dlfcn.h>
#include <unistd.h>

#include <sstream>

namespace keyloomctl {

const char* const kDriverLibrary = "RX-4820Driver.so";
const char* const kFileStoreLibrary = "ZNFile.so";
const char* const kHotKeyLibrary = "ZNHotKey.so";
const char* const kTrayLibrary = "ZNSTray.so";

std::vector<std::string> PluginFolders() {
    // The executable's own folder comes first, so a library placed beside the program wins over an
    // installed copy.
    std::vector<std::string> folders{ExecutableFolder()};
    // KEYLOOMCTL_INSTALLED_PLUGIN_DIRS: the package's folders, colon-separated.
    std::istringstream installed(KEYLOOMCTL_INSTALLED_PLUGIN_DIRS);
    // Splitting on ':' yields empty pieces for "::" or a trailing colon; those are dropped. A
    // piece equal to the executable folder is dropped too, so that folder is not searched twice.
    for (std::string folder; std::getline(installed, folder, ':');) {
        if (!folder.empty() && folder != folders.front()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

PluginLibrary::PluginLibrary(const std::string& fileName, bool keepMapped)
    : keepMapped_(keepMapped) {
    // Every candidate is added to tried before it is checked, so the not-found error lists each
    // full path in search order, one per indented line.
    std::string tried;
    for (const std::string& folder : PluginFolders()) {
        const std::string candidate = folder + "/" + fileName;
        tried += "\n  " + candidate;
        // A missing file moves on to the next folder. A file that exists but fails in dlopen ends
        // the search with dlerror's reason and is not skipped in favour of a later folder.
        if (access(candidate.c_str(), F_OK) != 0) {
            continue;
        }
        // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails
        // here rather than on a later call. RTLD_LOCAL keeps its symbols from being used to
        // resolve other libraries.
        handle_ = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* why = dlerror();
            throw Failed("cannot load " + candidate + ": " + (why != nullptr ? why : "unknown"));
        }
        path_ = candidate;
        return;
    }
    throw Failed("plug-in " + fileName + " not found; looked for:" + tried);
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr && !keepMapped_) {
        dlclose(handle_);
    }
}

void* PluginLibrary::Export(const char* name) const {
    // dlsym answers null for a missing name, and that case becomes an error naming the path.
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        throw Failed(path_ + " has no export " + name + ": not a plug-in of this suite");
    }
    return address;
}

namespace {

template <typename Result>
Result* Register(const PluginLibrary& library, const char* exportName) {
    // POSIX guarantees that a function's address survives the trip through void*.
    auto registerExport = reinterpret_cast<Result* (*)(uint32_t)>(library.Export(exportName));
    Result* result = nullptr;
    try {
        result = registerExport(kHostInterfaceVersion);
    } catch (const char*) {
        throw Failed(library.Path() + ": out of memory");
    }
    // A null result means the plug-in refused this version; the message prints the version in hex.
    if (result == nullptr) {
        std::ostringstream message;
        message << library.Path() << " refused interface version 0x" << std::hex
                << kHostInterfaceVersion << ": a plug-in of another release";
        throw Failed(message.str());
    }
    return result;
}

}  // namespace

// Each wrapper fixes the pair of export name and result type, so a caller cannot mismatch them.
JQDriverInfo* RegisterDriver(const PluginLibrary& library) {
    return Register<JQDriverInfo>(library, "JQDriverRegister");
}
ZNFile* RegisterFileStore(const PluginLibrary& library) {
    return Register<ZNFile>(library, "ZNFileRegister");
}
ZNHotKey* RegisterHotKey(const PluginLibrary& library) {
    return Register<ZNHotKey>(library, "ZNHotKeyRegister");
}
ZNSTray* RegisterTray(const PluginLibrary& library) {
    return Register<ZNSTray>(library, "ZNSTrayRegister");
}

}  // namespace keyloomctl
