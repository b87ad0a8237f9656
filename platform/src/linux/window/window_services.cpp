#include "window_services.h"
#include "../core/process_lifetime.h"

namespace platform::detail {

WindowServices& Services() {
    return ProcessLifetime<WindowServices>();
}

}  // namespace platform::detail
