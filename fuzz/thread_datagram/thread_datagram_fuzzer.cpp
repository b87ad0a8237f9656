// The thread-message reader as a peer process meets it: any datagram sent to a thread's
// message queue. A datagram gives at most one message, and only datagrams of the one size a
// message has are taken; the pump never blocks on what arrives.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"

namespace {

sockaddr_un queueAddress{};
socklen_t queueAddressLength = 0;
int sender = -1;
size_t acceptedSize = 0;  // the size of the datagrams that gave messages so far

// The queue's socket is the one bound datagram socket of this process: found by its name, not
// by knowing how names are made.
bool FindQueueSocket() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        int type = 0;
        socklen_t typeLength = sizeof type;
        sockaddr_un address{};
        socklen_t length = sizeof address;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            address.sun_family != AF_UNIX || length <= sizeof(sa_family_t)) {
            continue;
        }
        queueAddress = address;
        queueAddressLength = length;
        return true;
    }
    return false;
}

int TakeMessages() {
    int taken = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++taken;
    }
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes this thread's queue
    if (!FindQueueSocket()) {
        fuzz::Fail("the thread has no queue socket");
    }
    sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sender < 0) {
        fuzz::Fail("no sending socket");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (sendto(sender, data, size, 0, reinterpret_cast<const sockaddr*>(&queueAddress),
               queueAddressLength) != static_cast<ssize_t>(size)) {
        return 0;  // too large for a datagram: nothing arrived
    }
    const int taken = TakeMessages();
    if (taken > 1) {
        fuzz::Fail("one datagram gave more than one message");
    }
    if (taken == 1) {
        if (acceptedSize != 0 && acceptedSize != size) {
            fuzz::Fail("datagrams of two sizes were taken as messages");
        }
        acceptedSize = size;
    }
    return 0;
}
