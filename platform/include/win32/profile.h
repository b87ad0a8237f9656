// INI file look-up.
#pragma once

#include "types.h"

extern "C" {
// Reads the value of key in section of the INI file fileName (a backslash in it is a path
// separator). Section and key names are compared without letter case; blanks around keys
// and values are trimmed and one pair of matching quotes (" or ') around a value removed.
// The file may be UTF-8, with or without byte-order mark, or UTF-16 with byte-order mark.
// Lines starting with ';' are comments. When the file, the section or the key is missing
// the result is defaultValue (null for empty) without its trailing blanks. The result is cut
// to size - 1 characters and always terminated; returns the number of characters copied.
// Listing sections or keys (null section or key) is not supported and gives 0.
// A file over 1 MiB, or one that is not a regular file, counts as missing. A file is read
// once while it stays the same (device, inode, size and times): several keys cost one read.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                               LPWSTR returnedString, DWORD size, LPCWSTR fileName);
}
