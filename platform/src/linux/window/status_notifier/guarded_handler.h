// Internal: what a bus method handler may let escape. sd-bus is a C library: only an
// sdbus::Error may leave a handler, as the error reply; any other exception becomes one.
#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <exception>

namespace platform::detail {

template <typename Work>
auto Guarded(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const sdbus::Error&) {
        throw;
    } catch (const std::exception& error) {
        throw sdbus::Error("org.freedesktop.DBus.Error.Failed", error.what());
    }
}

}  // namespace platform::detail
