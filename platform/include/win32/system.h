// Process, module and system information; GUIDs.
#pragma once

#include "types.h"

extern "C" {
// Only the process's executable (name null) and modules loaded by name are known.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The full path of the executable (module null) or of a loaded module, cut to size chars.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// Reports Windows 10 (major 10, minor 0) in the low word.
DWORD GetVersion();
// 16 random bytes from the system's random source with the version-4 bits set.
HRESULT CoCreateGuid(GUID* guid);
}
