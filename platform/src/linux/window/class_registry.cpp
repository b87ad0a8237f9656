/*
 * Registers window classes under their case-folded name plus instance, and hands out atoms
 * counting up from nextAtom_. One mutex guards both the map and the counter, so each method is a
 * single locked step.
 */
#include "class_registry.h"

#include "../core/letter_case.h"

namespace platform::detail {

ATOM ClassRegistry::Register(WindowClass windowClass) {
    std::lock_guard<std::mutex> lock(mutex_);
    Key key{FoldCase(windowClass.name), windowClass.instance};
    // nextAtom_ reaches 0 only when the increment past the largest ATOM wraps, after which every
    // registration is refused.
    if (classes_.count(key) != 0 || nextAtom_ == 0) {
        return 0;
    }
    windowClass.atom = nextAtom_++;
    const ATOM atom = windowClass.atom;
    classes_.emplace(std::move(key), std::move(windowClass));
    return atom;
}

bool ClassRegistry::Unregister(std::wstring_view name, HINSTANCE instance) {
    std::lock_guard<std::mutex> lock(mutex_);
    return classes_.erase(Key{FoldCase(name), instance}) != 0;
}

std::optional<WindowClass> ClassRegistry::Find(std::wstring_view name, HINSTANCE instance) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::wstring folded = FoldCase(name);
    auto exact = classes_.find(Key{folded, instance});
    if (exact != classes_.end()) {
        return exact->second;
    }
    // The fallback scans in key order. Of several instances with this name, the one whose handle
    // orders first wins.
    for (const auto& [key, windowClass] : classes_) {
        if (key.first == folded) {
            return windowClass;
        }
    }
    return std::nullopt;
}

}  // namespace platform::detail
