/*
 * One function-local static, created at first call and shared process-wide.
 */
#include "TrayState.h"

namespace tray {

TrayState& ProcessTrayState() {
    static TrayState state;
    return state;
}

}  // namespace tray
