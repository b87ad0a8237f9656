// The tray object handed to the host: one notification icon with its hidden window.
#pragma once

#include <windows.h>

#include "ZNSTray.h"

class CZNSTray : public ZNSTray {
public:
    CZNSTray();
    ~CZNSTray() override;

    CZNSTray(const CZNSTray&) = delete;
    CZNSTray& operator=(const CZNSTray&) = delete;

    int Release() override;
    int CreateIcon(const wchar_t* iconFile, const wchar_t* tipText) override;
    int SetIcon(const wchar_t* iconName) override;
    int SetTipText(const wchar_t* tipText) override;
    int HideIcon() override;
    int ShowIcon() override;
    int RemoveIcon() override;
    int ReshowIcon() override;
    int SetEventCallback(TrayEventCallback callback) override;
    int SetDeviceList(const char* json) override;
    int OnHostEvent(int code, const char* json) override;

private:
    int Notify(DWORD message, UINT flags);
    void ReleaseIconHandle();

    int iconAdded;   // from a successful CreateIcon until RemoveIcon or destruction
    int iconHidden;  // while HideIcon has taken the icon out of the area
    NOTIFYICONDATAW iconData;
};
