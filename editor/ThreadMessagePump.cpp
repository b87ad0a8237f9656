/*
 * Lets Qt's event loop serve this thread's message queue: each time the queue's descriptor turns
 * readable, serve runs pending hooks and then passes every removed message to the handler.
 */
#include "ThreadMessagePump.h"

#include <platform/message_pump.h>

#include <utility>

ThreadMessagePump::ThreadMessagePump(Handler handler, QObject* parent)
    : QObject(parent),
      handler(std::move(handler)),
      notifier(platform::MessageQueueDescriptor(), QSocketNotifier::Read) {
    connect(&notifier, &QSocketNotifier::activated, this, &ThreadMessagePump::serve);
    // Messages may have arrived before Qt watched the descriptor.
    serve();
}

void ThreadMessagePump::serve() {
    platform::ServePendingHooks();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        handler(message);
    }
}
