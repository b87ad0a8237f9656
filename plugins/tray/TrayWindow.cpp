#include "TrayWindow.h"

#include <json/value.h>

#include "DeviceList.h"
#include "TrayEventCodes.h"
#include "TrayEvents.h"
#include "TrayMenu.h"
#include "TrayMenuCommands.h"
#include "TrayState.h"

namespace tray {

namespace {

// "澜鼎托盘", the class name and title hosts and tools know the window by.
constexpr wchar_t kWindowName[] = L"\u6F9C\u9F0E\u6258\u76D8";
constexpr UINT kIconMessage = WM_USER;

}  // namespace

bool TrayWindow::RegisterWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &TrayWindow::Procedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowName;
    return RegisterClassW(&windowClass) != 0;
}

HWND TrayWindow::Create() {
    return CreateWindowExW(WS_EX_TOOLWINDOW, kWindowName, kWindowName, WS_POPUP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

LRESULT CALLBACK TrayWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing may escape into the system's dispatcher: a failure here only loses the event.
    try {
        if (message == kIconMessage && TrayEvents::HasCallback()) {
            OnIconMessage(window, LOWORD(lParam));
        } else if (message == WM_COMMAND && TrayEvents::HasCallback()) {
            OnCommand(LOWORD(wParam));
        }
    } catch (...) {
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TrayWindow::OnIconMessage(HWND window, UINT mouseMessage) {
    // wParam names the icon, but this window has only one: the window itself is the owner.
    if (mouseMessage == WM_RBUTTONUP) {
        TrayMenu::Show(window);
    } else if (mouseMessage == WM_LBUTTONDOWN) {
        TrayEvents::Report(kLeftClickEvent);
    }
}

void TrayWindow::OnCommand(unsigned command) {
    if (command >= kFirstDeviceCommand) {
        const DeviceList devices(ProcessTrayState().deviceList);
        if (const Json::Value* device = devices.UsableDeviceAt(command - kFirstDeviceCommand)) {
            TrayEvents::Report(kDeviceChosenEvent, *device);
        }
    } else if (command == kChineseCommand) {
        OnLanguageChosen(kChineseLanguageId);
    } else if (command == kEnglishCommand) {
        OnLanguageChosen(kEnglishLanguageId);
    } else {
        TrayEvents::Report(kMenuCommandEventBase + static_cast<int>(command));
    }
}

void TrayWindow::OnLanguageChosen(unsigned languageId) {
    Json::Value event(Json::objectValue);
    event["currentLanguage"] = languageId;
    // The host hears of the choice before the texts switch.
    TrayEvents::Report(kLanguageChosenEvent, event);
    ProcessTrayState().language.LoadLanguage(languageId);
}

}  // namespace tray
