// The file store plug-in, loaded and registered for one command.
#pragma once

#include "PluginLoader.h"

#include <ZNFile.h>

namespace keyloomctl {

class StoreSession {
public:
    StoreSession() : library_(kFileStoreLibrary), store_(RegisterFileStore(library_)) {}
    ~StoreSession() { store_->Release(); }
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    ZNFile* operator->() const { return store_; }

private:
    PluginLibrary library_;
    ZNFile* store_;
};

}  // namespace keyloomctl
