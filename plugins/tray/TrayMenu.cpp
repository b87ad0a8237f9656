/*
 * Builds the right-click menu from the shared tray state each time it opens, reading every text
 * from the language file at that moment. Device items get command numbers from their list
 * position, and the language submenu checks the item that matches the current identifier. The
 * menus sit in handles that destroy them on every return path, and TrackPopupMenu sends the chosen
 * command to the owner window.
 */
#include "TrayMenu.h"

#include <memory>
#include <type_traits>

#include "DeviceList.h"
#include "TrayMenuCommands.h"
#include "TrayState.h"

namespace tray {

namespace {

struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

UINT CheckedWhen(bool checked) {
    return checked ? MF_CHECKED : MF_UNCHECKED;
}

// Gives null when no popup can be created, and Show then leaves the submenu out.
MenuHandle LanguageSubmenu(const LanguageStrings& language) {
    MenuHandle submenu(CreatePopupMenu());
    if (!submenu) {
        return nullptr;
    }
    const uint16_t current = language.CurrentLanguageId();
    // A check mark appears only when the current identifier equals one of the two constants; for
    // 2052 that is the first item.
    AppendMenuW(submenu.get(), MF_STRING | CheckedWhen(current == kChineseLanguageId),
                kChineseCommand, language.LookupString(L"IDS_ZH").c_str());
    AppendMenuW(submenu.get(), MF_STRING | CheckedWhen(current == kEnglishLanguageId),
                kEnglishCommand, language.LookupString(L"IDS_EN").c_str());
    return submenu;
}

}  // namespace

void TrayMenu::Show(HWND owner) {
    const TrayState& state = ProcessTrayState();
    MenuHandle menu(CreatePopupMenu());
    if (!menu) {
        return;
    }
    const DeviceList devices(state.deviceList);
    if (devices.HasElements()) {
        for (const DeviceMenuEntry& entry : devices.MenuEntries()) {
            AppendMenuW(menu.get(), MF_STRING, kFirstDeviceCommand + entry.position,
                        entry.label.c_str());
        }
        // Also when no element gave an item: the list is there, just not usable.
        AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    }

    MenuHandle submenu = LanguageSubmenu(state.language);
    // When the append fails, the submenu stays owned here and is destroyed on return.
    if (submenu && AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.get()),
                               state.language.LookupString(L"IDS_CHANGELANG").c_str())) {
        submenu.release();  // destroyed with the menu that now holds it
    }
    AppendMenuW(menu.get(), MF_STRING, kExitCommand,
                state.language.LookupString(L"IDS_EXIT").c_str());

    POINT cursor{};
    GetCursorPos(&cursor);
    SetForegroundWindow(owner);
    TrackPopupMenu(menu.get(), 0, cursor.x, cursor.y, 0, owner, nullptr);
}

}  // namespace tray
