#include "ThreadMessagePump.h"

#include <QSocketNotifier>

#include <utility>

// Qt's Windows event loop already delivers the window's messages to nativeEvent.
ThreadMessagePump::ThreadMessagePump(Handler handler, QObject* parent)
    : QObject(parent), handler(std::move(handler)) {}

ThreadMessagePump::~ThreadMessagePump() = default;

void ThreadMessagePump::serve() {}
