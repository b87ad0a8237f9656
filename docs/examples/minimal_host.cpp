// A minimal Linux host: loads the tray and hotkey plug-ins from its own folder, makes the
// editor's macro folder, and pumps its thread's messages until "Exit" or WM_QUIT.
// Usage: minimal_host ICON.ico
#include <windows.h>

#include <ZNHotKey.h>
#include <ZNSTray.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

DWORD hostThread;               // created the icon and added the first hotkey: it must pump
constexpr uint32_t kF5 = 0x74;  // a virtual-key code

// Paths cross the interfaces as wide strings: UTF-8 bytes as UTF-32 under a UTF-8 locale.
std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const std::size_t length = std::mbstowcs(&wide[0], text.c_str(), wide.size());
    wide.resize(length == static_cast<std::size_t>(-1) ? 0 : length);
    return wide;
}

// The plug-ins, and the tray's Language folder, sit beside this program.
void* Export(const char* library, const char* name) {
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) < 0) {
        return nullptr;
    }
    std::string path(self);
    path = path.substr(0, path.rfind('/') + 1) + library;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept for the process
    return module != nullptr ? dlsym(module, name) : nullptr;
}

// The editor never creates its macro folder: make it, user-only, before starting keyloom.
bool MakeMacroFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string folder = dataHome != nullptr && *dataHome != '\0'
                             ? dataHome
                             : std::string(home != nullptr ? home : "") + "/.local/share";
    for (const char* level : {"/ZNS-V40", "/UserData", "/0", "/zns"}) {
        folder += level;
        struct stat status {};
        if (mkdir(folder.c_str(), 0700) != 0 &&
            (errno != EEXIST || lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            return false;
        }
    }
    std::printf("macro folder %s\n", folder.c_str());
    return true;
}

int OnTrayEvent(int code, const char* text) {  // on the pumping thread
    std::printf("tray event 0x%08x %s\n", static_cast<unsigned>(code), text);
    if (code == 0x01010102) {  // "Exit" chosen
        PostThreadMessageW(hostThread, WM_QUIT, 0, 0);
    }
    return 0;
}

void OnHotKey(int32_t keyCode) {  // on the hotkey object's worker thread: return quickly
    std::printf("hotkey 0x%x\n", static_cast<unsigned>(keyCode));
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // own a queue: posts to us arrive now
    hostThread = GetCurrentThreadId();
    if (argc != 2 || !MakeMacroFolder()) {
        return 2;
    }
    auto registerTray =
        reinterpret_cast<ZNSTrayRegisterFunction>(Export("ZNSTray.so", "ZNSTrayRegister"));
    auto registerHotKey =
        reinterpret_cast<ZNHotKey* (*)(uint32_t)>(Export("ZNHotKey.so", "ZNHotKeyRegister"));
    ZNSTray* tray = registerTray != nullptr ? registerTray(0x01000001) : nullptr;
    ZNHotKey* hotKey = registerHotKey != nullptr ? registerHotKey(0x01000001) : nullptr;
    if (tray == nullptr || hotKey == nullptr) {
        std::fprintf(stderr, "plug-ins missing beside this program\n");
        return 1;
    }
    tray->SetEventCallback(OnTrayEvent);
    tray->SetDeviceList(R"([{"ModelName": "RX-4820", "DeviceID": 1}])");
    tray->OnHostEvent(0x01010101, R"({"currentLanguage": 1033})");
    if (tray->CreateIcon(Wide(argv[1]).c_str(), L"keyloom host") == 0) {
        std::fprintf(stderr, "no notification area: going on without the icon\n");
    }
    hotKey->AddHotKey(kF5, OnHotKey);  // installs the keyboard hook on this thread

    // The editor posts this id with wParam 4 after every saved or deleted macro.
    const UINT editorMessage = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
    std::printf("pumping on thread %lu\n", static_cast<unsigned long>(hostThread));
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {  // serves the hooks and the icon too
        if (msg.hwnd == nullptr && msg.message == editorMessage && msg.wParam == 4) {
            std::printf("macros changed\n");
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    hotKey->RemoveHotKey(kF5, OnHotKey);
    hotKey->Release();
    tray->RemoveIcon();
    tray->Release();
    return 0;
}
