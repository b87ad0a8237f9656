/*
 * Carries out the host's tray interface around one NOTIFYICONDATAW. CreateIcon registers the
 * window class, creates the hidden window, loads the icon file and adds the icon to the shell. The
 * calls that modify, hide, show or remove the icon change that same structure and do nothing while
 * iconAdded is 0. The event callback, the device list and the language are kept in process-wide
 * tray state, not in the object, so the last call from any object takes effect.
 */
#include "CZNSTray.h"

#include <cstring>
#include <cwchar>
#include <iterator>
#include <optional>

#include "BoundedText.h"
#include "JsonText.h"
#include "TrayEventCodes.h"
#include "TrayState.h"
#include "TrayWindow.h"

namespace {

// A tip longer than this makes CreateIcon fail outright, while SetTipText cuts any tip down to the
// size of the buffer.
constexpr size_t kMaxCreateTipLength = 64;
constexpr UINT kIconMessage = WM_USER;
// The low byte of GetVersion is the major version, so anything older than 4 is refused.
constexpr BYTE kMinimumWindowsMajorVersion = 4;

// The language a host event asks for: "currentLanguage" as an unsigned 32-bit number, 0
// when absent; nothing when the member or the document cannot be read that way.
std::optional<uint32_t> RequestedLanguage(const Json::Value& document) {
    // A document that parsed to null, such as the text "null", counts as asking for language 0.
    // Examples: {} also gives 0, {"currentLanguage": 7} gives 7, and {"currentLanguage": -1} gives
    // nothing, so no language is loaded.
    if (document.isNull()) {
        return 0;
    }
    if (!document.isObject()) {
        return std::nullopt;
    }
    const Json::Value& language = document["currentLanguage"];
    if (language.isNull()) {
        return 0;
    }
    if (!language.isUInt()) {
        return std::nullopt;
    }
    return language.asUInt();
}

}  // namespace

// Zeroing the structure leaves hIcon null, so ReleaseIconHandle does nothing before the first
// CreateIcon.
CZNSTray::CZNSTray() : iconAdded(0), iconHidden(0) {
    std::memset(&iconData, 0, sizeof iconData);
}

CZNSTray::~CZNSTray() {
    if (iconAdded != 0) {
        Shell_NotifyIconW(NIM_DELETE, &iconData);
    }
    ReleaseIconHandle();
}

// The object deletes itself, so the caller must not touch the pointer afterwards.
int CZNSTray::Release() {
    delete this;
    return 0;
}

int CZNSTray::CreateIcon(const wchar_t* iconFile, const wchar_t* tipText) {
    const size_t tipLength = tipText != nullptr ? std::wcslen(tipText) : 0;
    // A second CreateIcon while the icon is added returns 0 and changes nothing.
    if (iconAdded != 0 || LOBYTE(GetVersion()) < kMinimumWindowsMajorVersion ||
        tipLength > kMaxCreateTipLength) {
        return 0;
    }
    if (!tray::TrayWindow::RegisterWindowClass()) {
        return 0;
    }
    const HWND window = tray::TrayWindow::Create();
    if (window == nullptr) {
        return 0;
    }
    const auto icon =
        static_cast<HICON>(LoadImageW(nullptr, iconFile, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    if (icon == nullptr) {
        return 0;
    }
    iconData.hIcon = icon;
    iconData.cbSize = sizeof iconData;
    iconData.hWnd = window;
    // Identifies this object to the shell; the window never turns it back into a pointer.
    iconData.uID = static_cast<UINT>(reinterpret_cast<uintptr_t>(this));
    iconData.uCallbackMessage = kIconMessage;
    tray::CopyTruncated(iconData.szTip, std::size(iconData.szTip), tipText);
    // Only the three named members are sent, and the shell's result becomes both iconAdded and the
    // return value.
    iconAdded = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (iconAdded == 0) {
        // After a failed add the handle is destroyed and iconAdded stays 0, so a later CreateIcon
        // starts clean.
        ReleaseIconHandle();
    }
    return iconAdded;
}

int CZNSTray::SetIcon(const wchar_t* iconName) {
    if (iconAdded == 0) {
        return 0;
    }
    const HICON former = iconData.hIcon;
    iconData.hIcon = LoadIconW(nullptr, iconName);
    // The former image is no longer referenced by anything the object keeps.
    if (former != nullptr && former != iconData.hIcon) {
        DestroyIcon(former);
    }
    return Notify(NIM_MODIFY, NIF_ICON);
}

int CZNSTray::SetTipText(const wchar_t* tipText) {
    if (iconAdded == 0) {
        return 0;
    }
    tray::CopyTruncated(iconData.szTip, std::size(iconData.szTip), tipText);
    return Notify(NIM_MODIFY, NIF_TIP);
}

int CZNSTray::HideIcon() {
    // iconHidden stops a second delete; the method reports 1 even when it does nothing.
    if (iconAdded != 0 && iconHidden == 0) {
        Shell_NotifyIconW(NIM_DELETE, &iconData);
        iconHidden = 1;
    }
    return 1;
}

int CZNSTray::ShowIcon() {
    if (iconAdded != 0 && iconHidden != 0) {
        // The icon is added again with the message, icon and tip, because the shell has forgotten
        // it; the result of that add is not checked.
        Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
        iconHidden = 0;
    }
    return 1;
}

int CZNSTray::RemoveIcon() {
    if (iconAdded == 0) {
        return 0;
    }
    Shell_NotifyIconW(NIM_DELETE, &iconData);
    ReleaseIconHandle();
    iconAdded = 0;
    return 1;
}

// On an icon that is already hidden, HideIcon does nothing and ShowIcon adds the icon back.
int CZNSTray::ReshowIcon() {
    // Through the table, as a host's override would expect.
    ZNSTray* self = this;
    self->HideIcon();
    self->ShowIcon();
    return 1;
}

int CZNSTray::SetEventCallback(TrayEventCallback callback) {
    tray::ProcessTrayState().eventCallback = callback;
    return 1;
}

// A null or unparsable text returns 0 and keeps the previous list.
int CZNSTray::SetDeviceList(const char* json) {
    auto parsed = tray::ParseJson(json);
    if (!parsed) {
        return 0;
    }
    tray::ProcessTrayState().deviceList = std::move(*parsed);
    return 1;
}

// Every outcome returns 1, including other event codes, text that does not parse and a language
// value that cannot be read.
int CZNSTray::OnHostEvent(int code, const char* json) {
    if (code != tray::kHostLanguageEvent) {
        return 1;
    }
    const auto parsed = tray::ParseJson(json);
    if (!parsed) {
        return 1;
    }
    if (const auto language = RequestedLanguage(*parsed)) {
        tray::ProcessTrayState().language.LoadLanguage(*language);
    }
    return 1;
}

int CZNSTray::Notify(DWORD message, UINT flags) {
    // uFlags is set on every call, so the shell reads only the members named for this message.
    iconData.uFlags = flags;
    return Shell_NotifyIconW(message, &iconData);
}

void CZNSTray::ReleaseIconHandle() {
    if (iconData.hIcon != nullptr) {
        DestroyIcon(iconData.hIcon);
        // The handle is nulled after it is destroyed, so a destructor running after RemoveIcon
        // does not destroy it twice.
        iconData.hIcon = nullptr;
    }
}
