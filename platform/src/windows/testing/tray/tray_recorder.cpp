#include "tray_recorder.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "import_redirect.h"

namespace platform::windows {
namespace {

template <typename Function>
Function SystemFunction(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

template <typename Function>
FARPROC AsFarProc(Function function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

std::wstring Lowered(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

std::wstring WindowsFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    const UINT length = GetSystemWindowsDirectoryW(buffer.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return std::wstring();
    }
    return Lowered(std::wstring(buffer.data(), length)) + L"\\";
}

}  // namespace

TrayRecorder& TrayRecorder::Instance() {
    // Never destroyed: redirected imports of loaded libraries keep pointing at it until the
    // process ends.
    static TrayRecorder* recorder = new TrayRecorder();
    return *recorder;
}

TrayRecorder::TrayRecorder() : systemFolder_(WindowsFolder()) {
    // Loaded for the rest of the process: the redirected imports forward into them.
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    const HMODULE user = LoadLibraryW(L"user32.dll");
    systemNotifyIcon_ = SystemFunction<NotifyIconFunction>(shell, "Shell_NotifyIconW");
    systemTrackMenu_ = SystemFunction<TrackMenuFunction>(user, "TrackPopupMenu");
    systemTrackMenuEx_ = SystemFunction<TrackMenuExFunction>(user, "TrackPopupMenuEx");
    watch_ = std::make_unique<LoadedModuleWatch>(&TrayRecorder::OnModuleLoaded);
}

void TrayRecorder::OnModuleLoaded(HMODULE module, const std::wstring& path) {
    TrayRecorder& recorder = Instance();
    if (!recorder.systemFolder_.empty() && Lowered(path).rfind(recorder.systemFolder_, 0) == 0) {
        return;
    }
    RedirectImports(module, AsFarProc(recorder.systemNotifyIcon_), AsFarProc(&NotifyIcon));
    RedirectImports(module, AsFarProc(recorder.systemTrackMenu_), AsFarProc(&TrackMenu));
    RedirectImports(module, AsFarProc(recorder.systemTrackMenuEx_), AsFarProc(&TrackMenuEx));
}

BOOL WINAPI TrayRecorder::NotifyIcon(DWORD message, PNOTIFYICONDATAW data) {
    TrayRecorder& recorder = Instance();
    const BOOL accepted = recorder.systemNotifyIcon_(message, data);
    if (accepted && data != nullptr) {
        recorder.area_.Apply(message, *data);
    }
    return accepted;
}

BOOL WINAPI TrayRecorder::TrackMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                    const RECT* rect) {
    TrayRecorder& recorder = Instance();
    return recorder.menus_.Track(menu, flags, POINT{x, y}, owner, [&] {
        return recorder.systemTrackMenu_(menu, flags, x, y, reserved, owner, rect);
    });
}

BOOL WINAPI TrayRecorder::TrackMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                      LPTPMPARAMS parameters) {
    TrayRecorder& recorder = Instance();
    return recorder.menus_.Track(menu, flags, POINT{x, y}, owner, [&] {
        return recorder.systemTrackMenuEx_(menu, flags, x, y, owner, parameters);
    });
}

}  // namespace platform::windows
