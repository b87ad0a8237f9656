// keyloom_package_probe: a host as small as can be, run from the folder of the installed
// plug-ins. It loads each plug-in from its own folder through its register export, checks
// the object it hands out, and opens the tray's menu in English: the texts come from the
// Language folder beside this program, or read "Not found". The tray's icon comes from the
// .ico file given as the argument. Prints one line per plug-in;
// exit status 0 when every check held.
#include <dlfcn.h>
#include <windows.h>

#include <platform/testing/tray.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "JQDriverInfo.h"
#include "ZNFile.h"
#include "ZNHotKey.h"
#include "ZNSTray.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kVersion = 0x01000001;
const fs::path kFolder = fs::read_symlink("/proc/self/exe").parent_path();

template <typename Function>
Function Export(const char* library, const char* name) {
    // Never unloaded: the tray's window class points into it until the process ends.
    void* handle = dlopen((kFolder / library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::printf("%s: cannot load: %s\n", library, dlerror());
        return nullptr;
    }
    auto function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr) {
        std::printf("%s: no export %s\n", library, name);
    }
    return function;
}

bool Check(const char* library, bool held, const std::string& what) {
    std::printf("%s: %s %s\n", library, held ? "ok" : "FAILED", what.c_str());
    return held;
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t character : text) {
        narrow += character < 0x80 ? static_cast<char>(character) : '?';
    }
    return narrow;
}

bool ProbeFileStore() {
    const char* library = "ZNFile.so";
    auto registerStore = Export<ZNFileRegisterFunction>(library, "ZNFileRegister");
    ZNFile* store = registerStore != nullptr ? registerStore(kVersion) : nullptr;
    if (store == nullptr) {
        return Check(library, false, "ZNFileRegister gave no object");
    }
    const wchar_t* path = nullptr;
    const bool held = store->GetUserFilePath(0, L"zns", &path) == 1 && path != nullptr &&
                      std::wstring(path).find(L"/ZNS-V40/UserData/0/zns") != std::wstring::npos;
    store->Release();
    return Check(library, held, "user 0's macro folder: " + (path ? Narrow(path) : "none"));
}

bool ProbeDriver() {
    const char* library = "RX-4820Driver.so";
    using Register = JQDriverInfo* (*)(uint32_t);
    auto registerDriver = Export<Register>(library, "JQDriverRegister");
    const JQDriverInfo* info = registerDriver != nullptr ? registerDriver(kVersion) : nullptr;
    return Check(library, info != nullptr && std::wstring(info->modelName) == L"RX-4820",
                 "descriptor of the RX-4820");
}

bool ProbeHotKey() {
    const char* library = "ZNHotKey.so";
    using Register = ZNHotKey* (*)(uint32_t);
    auto registerHotKey = Export<Register>(library, "ZNHotKeyRegister");
    ZNHotKey* hotKey = registerHotKey != nullptr ? registerHotKey(kVersion) : nullptr;
    if (hotKey != nullptr) {
        hotKey->Release();
    }
    return Check(library, hotKey != nullptr, "ZNHotKeyRegister gave an object");
}

// The tray's window runs on this thread, so this thread pumps while the menu opens.
bool ProbeTray(const fs::path& iconFile) {
    const char* library = "ZNSTray.so";
    auto registerTray = Export<ZNSTrayRegisterFunction>(library, "ZNSTrayRegister");
    ZNSTray* tray = registerTray != nullptr ? registerTray(kVersion) : nullptr;
    if (tray == nullptr) {
        return Check(library, false, "ZNSTrayRegister gave no object");
    }
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    const int created = tray->CreateIcon(iconFile.wstring().c_str(), L"KeyLoom");
    // Without a callback the tray shows no menu.
    tray->SetEventCallback([](int, const char*) { return 0; });
    tray->OnHostEvent(0x01010101, "{\"currentLanguage\": 1033}");
    std::optional<platform::testing::PopupMenu> menu;
    platform::testing::SetPopupMenuChooser([&menu](const platform::testing::PopupMenu& shown) {
        menu = shown;
        return 0u;
    });
    const auto icons = platform::testing::NotificationIcons();
    const bool clicked = icons.size() == 1 && platform::testing::ClickNotificationIcon(
                                                  icons.front().window, icons.front().id,
                                                  platform::testing::MouseButton::Right);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (clicked && !menu && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    platform::testing::SetPopupMenuChooser({});
    std::string texts;
    bool found = menu.has_value() && !menu->items.empty();
    if (menu) {
        for (const auto& item : menu->items) {
            if (item.kind == platform::testing::MenuItem::Kind::Separator) {
                continue;
            }
            texts += "[" + Narrow(item.text) + "]";
            found = found && item.text != L"Not found";
        }
    }
    tray->RemoveIcon();
    tray->Release();
    return Check(library, clicked && found,
                 "icon created " + std::to_string(created) + ", " + std::to_string(icons.size()) +
                     " icon(s), menu texts " + texts);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyloom_package_probe <icon.ico>\n");
        return 2;
    }
    bool held = ProbeFileStore();
    held = ProbeDriver() && held;
    held = ProbeHotKey() && held;
    held = ProbeTray(argv[1]) && held;
    return held ? 0 : 1;
}
