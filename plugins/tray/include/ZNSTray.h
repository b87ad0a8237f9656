// The tray plug-in's interface, as hosts see it: the host loads the library, looks up the
// export "ZNSTrayRegister" (type ZNSTrayRegisterFunction) and calls the object only through
// this table. The object belongs to the host until it calls Release.
#pragma once

#include <cstdint>

typedef uint32_t InterfaceVersion;

// Receives every click and menu choice: an event code and a text, JSON where the event
// carries data. The text is valid only during the call; the result is ignored.
typedef int (*TrayEventCallback)(int code, const char* text);

class ZNSTray {
public:
    // Destroys the object; returns 0.
    virtual int Release() = 0;
    // Creates the hidden window and adds the icon from an .ico file with a tooltip of at most
    // 64 characters. Once per process: the window class stays registered. 1 on success.
    virtual int CreateIcon(const wchar_t* iconFile, const wchar_t* tipText) = 0;
    // Shows a predefined system icon (MAKEINTRESOURCEW(IDI_...)). The shell's result.
    virtual int SetIcon(const wchar_t* iconName) = 0;
    // A tooltip longer than 127 characters is cut. The shell's result; 0 while hidden, though
    // the text is kept for ShowIcon.
    virtual int SetTipText(const wchar_t* tipText) = 0;
    virtual int HideIcon() = 0;
    virtual int ShowIcon() = 0;
    // 0 when there is no icon.
    virtual int RemoveIcon() = 0;
    // HideIcon, then ShowIcon.
    virtual int ReshowIcon() = 0;
    // For every object of the process; null stops events, clicks and the menu.
    virtual int SetEventCallback(TrayEventCallback callback) = 0;
    // A JSON array of objects with "DeviceID" and optionally "ModelName". 0 when it does not
    // parse (the former list stays).
    virtual int SetDeviceList(const char* json) = 0;
    // Code 0x01010101 with {"currentLanguage": id} switches the menu's language.
    virtual int OnHostEvent(int code, const char* json) = 0;
    virtual ~ZNSTray() {}
};

typedef ZNSTray* (*ZNSTrayRegisterFunction)(InterfaceVersion version);
