// The "ScriptID" of a new macro: a GUID as 36 hexadecimal digits and dashes, no braces.
#pragma once

#include <windows.h>

#include <QString>

class ScriptId {
public:
    // A fresh id, or the empty text (after a line on standard error) when the system
    // gives no GUID.
    static QString create();

    // Upper-case digits except in the third group, which hosts read in lower case.
    static QString format(const GUID& guid);
};
