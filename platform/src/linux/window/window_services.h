// Internal: the window area's process-wide state, all in one place: classes, windows,
// icons, menus, the notification area, the shown popup menu, cursor and foreground window.
#pragma once

#include "class_registry.h"
#include "icon_table.h"
#include "menu_table.h"
#include "notification_area.h"
#include "pointer_and_focus.h"
#include "popup_menu_tracker.h"
#include "window_table.h"

namespace platform::detail {

struct WindowServices {
    ClassRegistry classes;
    WindowTable windows;
    IconTable icons;
    MenuTable menus;
    NotificationArea notificationArea;
    PopupMenuTracker popupMenus;
    PointerAndFocus pointer;
};

WindowServices& Services();

}  // namespace platform::detail
