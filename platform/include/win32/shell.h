// Shell services: special folders and the notification area.
#pragma once

#include "types.h"

#define CSIDL_APPDATA 0x001a

extern "C" {
// CSIDL_APPDATA only: $XDG_DATA_HOME, else ~/.local/share. Never creates the folder.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
}
