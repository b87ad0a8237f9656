#include "kernel_objects.h"
#include "process_lifetime.h"

#include <mutex>
#include <unordered_map>

namespace platform::detail {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> open;
    uintptr_t next = 0x100;
};

HandleTable& Table() {
    return ProcessLifetime<HandleTable>();
}

}  // namespace

HANDLE OpenHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Handle values are never reused, so a stale handle cannot reach a newer object.
    table.next += 4;
    HANDLE handle = reinterpret_cast<HANDLE>(table.next);
    table.open.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.open.find(handle);
    return found == table.open.end() ? nullptr : found->second;
}

bool CloseOpenHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> last;  // released outside the lock
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.open.find(handle);
    if (found == table.open.end()) {
        return false;
    }
    last = std::move(found->second);
    table.open.erase(found);
    return true;
}

}  // namespace platform::detail
