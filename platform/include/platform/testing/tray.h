// Test interface: the simulated notification area and popup menus, as a person would see
// and use them. Every call may be made from any thread; clicks and choices reach the
// windows as posted messages, so the window's thread must pump for them to arrive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

// One image of an icon, decoded: width x height pixels, top row first, each 0xAARRGGBB
// (alpha not premultiplied).
struct IconBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// An image the area or a window holds. Predefined icons carry their identifier (32512 for
// IDI_APPLICATION, ...); icons from files carry 0. bitmaps holds every image of the icon
// (of an .ico file, all of them, in the file's order): what a desktop is given to show.
struct IconImage {
    int width = 0;
    int height = 0;
    WORD predefinedId = 0;
    std::vector<IconBitmap> bitmaps;
};

struct NotificationIcon {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;        // 0 when the icon was added without NIF_MESSAGE
    std::optional<IconImage> image;  // empty without an icon
    std::wstring tooltip;
    bool visible = true;  // false while NIS_HIDDEN is set
    POINT position{};     // where the icon sits in the area, for GetCursorPos after a click
    // The name under which the icon is on the session bus as a StatusNotifierItem.
    std::string busName;
};

// The icons of the area, in the order they were added.
std::vector<NotificationIcon> NotificationIcons();

enum class MouseButton { Left, Right };

// Moves the cursor onto the icon and posts the button's down and up messages to its window.
// False when the icon is not in the area, is hidden, or has no callback message.
bool ClickNotificationIcon(HWND window, UINT id, MouseButton button);

struct MenuItem {
    enum class Kind { String, Separator, Submenu };
    Kind kind = Kind::String;
    UINT command = 0;  // 0 for separators and submenus
    std::wstring text;
    bool checked = false;
    bool enabled = true;
    std::vector<MenuItem> submenu;  // the items of a Submenu
};

// A menu as TrackPopupMenu showed it: a copy, valid after the menu handle is destroyed.
struct PopupMenu {
    HWND owner = nullptr;
    POINT position{};
    UINT flags = 0;
    std::vector<MenuItem> items;
};

// How many menus TrackPopupMenu has shown in this process.
unsigned PopupMenuCount();
// Waits until more than shownBefore menus have been shown; false after timeoutMs.
bool WaitForPopupMenu(unsigned shownBefore, DWORD timeoutMs);
// The menu the last TrackPopupMenu showed, if any.
std::optional<PopupMenu> LastPopupMenu();
// Whether that menu is still open, waiting for a choice.
bool IsPopupMenuOpen();

// Chooses the enabled string item with this command (in a submenu too) of the open menu:
// the menu closes and WM_COMMAND with the command goes to its owner (not for a menu shown
// with TPM_RETURNCMD or TPM_NONOTIFY). False when no menu is open or it has no such item.
bool ChoosePopupMenuItem(UINT command);
// Closes the open menu without a choice. False when none is open.
bool DismissPopupMenu();

// Answers menus as TrackPopupMenu shows them, on the thread that shows them: the result is
// the command to choose, 0 to dismiss. Without a chooser (the default; pass an empty
// function to remove it) menus stay open for ChoosePopupMenuItem.
using PopupMenuChooser = std::function<UINT(const PopupMenu&)>;
void SetPopupMenuChooser(PopupMenuChooser chooser);

// What an icon handle shows; empty for a handle that is not (or no longer) an icon.
std::optional<IconImage> DescribeIcon(HICON icon);

}  // namespace platform::testing
