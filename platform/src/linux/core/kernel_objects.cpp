#include "kernel_objects.h"

#include <mutex>
#include <unordered_map>

namespace platform::detail {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> open;
    uintptr_t next = 0x100;
};

// Never destroyed: a thread may still open or close handles while the process exits (one
// that ends by itself closes its own handle on its way out), as on Windows, where handles
// last until the process is gone.
HandleTable& Table() {
    static HandleTable* const table = new HandleTable;
    return *table;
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
