#include "window_services.h"

namespace platform::detail {

WindowServices& Services() {
    static WindowServices services;
    return services;
}

}  // namespace platform::detail
