// Windows: the shell reads the roaming folder from the current user's "Shell Folders" keys.
// For this process alone the current user's keys are replaced by a private key that names
// the test's folder; the user's own keys never change.
#include "RoamingFolderOverride.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace filestore_test {
namespace {

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

Key CreateKey(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    // Not volatile: the shell creates keys below it, which a volatile key refuses.
    if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return Key(key);
}

bool SetFolder(HKEY root, const wchar_t* keyName, const std::wstring& folder) {
    Key key = CreateKey(root, std::wstring(kShellFolders) + keyName);
    return key && RegSetValueExW(key.get(), L"AppData", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(folder.c_str()),
                                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) ==
                      ERROR_SUCCESS;
}

}  // namespace

struct RoamingFolderOverride::State {
    std::wstring privateKeyPath;
    Key privateKey;
};

RoamingFolderOverride::RoamingFolderOverride(const std::filesystem::path& folder)
    : state_(std::make_unique<State>()) {
    state_->privateKeyPath =
        L"Software\\keyloom-tests\\roaming-" + std::to_wstring(GetCurrentProcessId());
    state_->privateKey = CreateKey(HKEY_CURRENT_USER, state_->privateKeyPath);
    if (!state_->privateKey) {
        return;
    }
    const std::wstring path = folder.wstring();
    HKEY root = state_->privateKey.get();
    applied_ = SetFolder(root, L"User Shell Folders", path) &&
               SetFolder(root, L"Shell Folders", path) &&
               RegOverridePredefKey(HKEY_CURRENT_USER, root) == ERROR_SUCCESS;
}

RoamingFolderOverride::~RoamingFolderOverride() {
    if (applied_) {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    }
    state_->privateKey.reset();
    if (!state_->privateKeyPath.empty()) {
        RegDeleteTreeW(HKEY_CURRENT_USER, state_->privateKeyPath.c_str());
    }
}

}  // namespace filestore_test
