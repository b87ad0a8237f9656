#include "HookHandle.h"

#include <utility>

HookHandle::~HookHandle() {
    reset();
}

HookHandle::HookHandle(HookHandle&& other) noexcept : hook(std::exchange(other.hook, nullptr)) {}

HookHandle& HookHandle::operator=(HookHandle&& other) noexcept {
    if (this != &other) {
        reset();
        hook = std::exchange(other.hook, nullptr);
    }
    return *this;
}

void HookHandle::reset() {
    if (hook != nullptr) {
        UnhookWindowsHookEx(std::exchange(hook, nullptr));
    }
}
