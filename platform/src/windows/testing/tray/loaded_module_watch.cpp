#include "loaded_module_watch.h"

namespace platform::windows {
namespace {

// ntdll's notification interface, as documented for LdrRegisterDllNotification; the
// system headers of mingw-w64 do not declare it.
struct CountedString {
    USHORT length;  // in bytes
    USHORT maximumLength;
    PWSTR buffer;
};

struct LoadNotification {
    ULONG flags;
    const CountedString* fullDllName;
    const CountedString* baseDllName;
    PVOID dllBase;
    ULONG sizeOfImage;
};

constexpr ULONG kReasonLoaded = 1;

using NotificationFunction = VOID(CALLBACK*)(ULONG reason, const LoadNotification* data,
                                             PVOID context);
using RegisterFunction = LONG(NTAPI*)(ULONG flags, NotificationFunction function, PVOID context,
                                      PVOID* cookie);
using UnregisterFunction = LONG(NTAPI*)(PVOID cookie);

template <typename Function>
Function NtdllFunction(const char* name) {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr ? nullptr
                            : reinterpret_cast<Function>(
                                  reinterpret_cast<void (*)()>(GetProcAddress(ntdll, name)));
}

VOID CALLBACK OnNotification(ULONG reason, const LoadNotification* data, PVOID context) {
    if (reason != kReasonLoaded || data == nullptr || data->fullDllName == nullptr) {
        return;
    }
    const CountedString& name = *data->fullDllName;
    const auto handler = reinterpret_cast<LoadedModuleWatch::Handler>(context);
    handler(static_cast<HMODULE>(data->dllBase),
            std::wstring(name.buffer, name.length / sizeof(wchar_t)));
}

}  // namespace

LoadedModuleWatch::LoadedModuleWatch(Handler handler) : handler_(handler) {
    if (const auto registerNotification =
            NtdllFunction<RegisterFunction>("LdrRegisterDllNotification")) {
        if (registerNotification(0, &OnNotification, reinterpret_cast<PVOID>(handler_), &cookie_) !=
            0) {
            cookie_ = nullptr;
        }
    }
}

LoadedModuleWatch::~LoadedModuleWatch() {
    if (cookie_ != nullptr) {
        if (const auto unregister =
                NtdllFunction<UnregisterFunction>("LdrUnregisterDllNotification")) {
            unregister(cookie_);
        }
    }
}

}  // namespace platform::windows
