/*
 * Watches the thread's message-queue descriptor with a socket notifier and, whenever it becomes
 * readable, runs waiting hook procedures and then passes every queued message to the handler. The
 * constructor also serves once.
 */
#include "ThreadMessagePump.h"

#include <platform/message_pump.h>

#include <QSocketNotifier>

#include <utility>

ThreadMessagePump::ThreadMessagePump(Handler handler, QObject* parent)
    : QObject(parent),
      handler(std::move(handler)),
      notifier(std::make_unique<QSocketNotifier>(platform::MessageQueueDescriptor(),
                                                 QSocketNotifier::Read)) {
    connect(notifier.get(), &QSocketNotifier::activated, this, &ThreadMessagePump::serve);
    // Messages may have arrived before Qt watched the descriptor.
    serve();
}

ThreadMessagePump::~ThreadMessagePump() = default;

void ThreadMessagePump::serve() {
    // Hook procedures run before any posted message is handed on.
    platform::ServePendingHooks();
    MSG message{};
    // No window filter and a 0..0 range take every message of the thread until the queue is empty.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        handler(message);
    }
}
