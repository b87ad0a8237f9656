// Owns one installed hook: removes it when reset or destroyed.
#pragma once

#include <windows.h>

class HookHandle {
public:
    HookHandle() = default;
    explicit HookHandle(HHOOK hook) : hook(hook) {}
    ~HookHandle();
    HookHandle(const HookHandle&) = delete;
    HookHandle& operator=(const HookHandle&) = delete;
    HookHandle(HookHandle&& other) noexcept;
    HookHandle& operator=(HookHandle&& other) noexcept;

    HHOOK get() const { return hook; }
    explicit operator bool() const { return hook != nullptr; }
    // Removes the hook, if any; the handle is empty afterwards.
    void reset();

private:
    HHOOK hook = nullptr;
};
