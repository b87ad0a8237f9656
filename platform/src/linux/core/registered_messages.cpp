// Registered window messages: the id is derived from the name alone, so every process
// agrees on it without a shared table.
#include <windows.h>

#include <cwctype>

extern "C" UINT RegisterWindowMessageW(LPCWSTR name) {
    if (name == nullptr || *name == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // FNV-1a over the upper-cased characters: names compare without letter case.
    uint32_t hash = 2166136261u;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        const auto upper = static_cast<uint32_t>(std::towupper(static_cast<wint_t>(*c)));
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (upper >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    return 0xC000u + (hash % 0x4000u);
}
