// Test interface: the notification area and popup menus over the real system. The area
// is what this process's plug-ins told the shell (recorded on the way, see tray_recorder.h);
// clicks are posted to the icon's window as the shell posts them; menus are answered on
// their own thread.
#include "platform/testing/tray.h"

#include "icon_description.h"
#include "tray_recorder.h"

namespace platform::testing {
namespace {

windows::TrayRecorder& Recorder() {
    return windows::TrayRecorder::Instance();
}

// The recorder must watch before a test loads the plug-in: it starts with the program.
[[maybe_unused]] const bool recorderStarted = Recorder().IsWatching();

}  // namespace

std::vector<NotificationIcon> NotificationIcons() {
    return Recorder().Area().Icons();
}

bool ClickNotificationIcon(HWND window, UINT id, MouseButton button) {
    const auto icon = Recorder().Area().Find(window, id);
    if (!icon || !icon->visible || icon->callbackMessage == 0) {
        return false;
    }
    const bool left = button == MouseButton::Left;
    SetCursorPos(icon->position.x, icon->position.y);
    // As the shell does for icons without NOTIFYICON_VERSION_4: the id in wParam, the mouse
    // message in lParam.
    return PostMessageW(window, icon->callbackMessage, id,
                        left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN) &&
           PostMessageW(window, icon->callbackMessage, id, left ? WM_LBUTTONUP : WM_RBUTTONUP);
}

unsigned PopupMenuCount() {
    return Recorder().Menus().Count();
}

bool WaitForPopupMenu(unsigned shownBefore, DWORD timeoutMs) {
    return Recorder().Menus().WaitForMore(shownBefore, timeoutMs);
}

std::optional<PopupMenu> LastPopupMenu() {
    return Recorder().Menus().Last();
}

bool IsPopupMenuOpen() {
    return Recorder().Menus().IsOpen();
}

bool ChoosePopupMenuItem(UINT command) {
    return command != 0 && Recorder().Menus().Answer(command);
}

bool DismissPopupMenu() {
    return Recorder().Menus().Answer(0);
}

void SetPopupMenuChooser(PopupMenuChooser chooser) {
    Recorder().Menus().SetChooser(std::move(chooser));
}

std::optional<IconImage> DescribeIcon(HICON icon) {
    return windows::DescribeIconHandle(icon);
}

}  // namespace platform::testing
