// The tray's operations called on the host thread, as a host must call them.
#pragma once

#include <string>

#include "TrayHost.h"

class TrayCalls {
public:
    TrayCalls(TrayHost& host, ZNSTray* tray) : host_(host), tray_(tray) {}

    ZNSTray* Register(InterfaceVersion version);
    int Release();
    int CreateIcon(const std::wstring& iconFile, const std::wstring& tipText);
    int SetIcon(const wchar_t* iconName);
    int SetTipText(const std::wstring& tipText);
    int HideIcon();
    int ShowIcon();
    int RemoveIcon();
    int ReshowIcon();
    int SetEventCallback(TrayEventCallback callback);
    int SetDeviceList(const std::string& json);
    int OnHostEvent(int code, const std::string& json);

private:
    TrayHost& host_;
    ZNSTray* tray_;
};
