#include "ScriptId.h"

#include <cstdio>

QString ScriptId::create() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) {
        std::fputs("create guid error\n", stderr);
        return QString();
    }
    return format(guid);
}

QString ScriptId::format(const GUID& guid) {
    const unsigned char* last = guid.Data4;
    return QString::asprintf("%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X",
                             static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                             static_cast<unsigned>(guid.Data3), static_cast<unsigned>(last[0]),
                             static_cast<unsigned>(last[1]), static_cast<unsigned>(last[2]),
                             static_cast<unsigned>(last[3]), static_cast<unsigned>(last[4]),
                             static_cast<unsigned>(last[5]), static_cast<unsigned>(last[6]),
                             static_cast<unsigned>(last[7]));
}
