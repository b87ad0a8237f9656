// A built plug-in loaded as a host loads it: the system's library loader, then the
// undecorated export looked up by name.
#pragma once

#include <string>

namespace plugin_testing {

class PluginLibrary {
public:
    // Loads the library at path (UTF-8); a failed load leaves it unloaded (see IsLoaded,
    // Error).
    explicit PluginLibrary(const std::string& path);
    // Unloads it unless Unload already did.
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // Why the library did not load, empty when it did.
    const std::string& Error() const { return error_; }

    // The export called name cast to Function; null when the library is not loaded or has
    // no such export.
    template <typename Function>
    Function Export(const char* name) const {
        return reinterpret_cast<Function>(FindExport(name));
    }

    // Drops this object's reference; afterwards nothing of the library may be called.
    void Unload();

    // Whether the library at path is mapped into the process, loaded by anyone.
    static bool IsMapped(const std::string& path);

private:
    using ExportAddress = void (*)();
    ExportAddress FindExport(const char* name) const;

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace plugin_testing
