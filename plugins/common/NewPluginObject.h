// Allocates an object handed to a host. A failed allocation leaves the plug-in as the one
// exception hosts are prepared for, the text "newfail".
#pragma once

#include <new>

namespace plugin {

template <typename T>
T* NewPluginObject() {
    T* object = new (std::nothrow) T();
    if (object == nullptr) {
        throw "newfail";
    }
    return object;
}

}  // namespace plugin
