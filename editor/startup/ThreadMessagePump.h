// Serves the GUI thread's message queue from Qt's event loop: low-level hook procedures
// waiting for the thread run, and each message posted to the thread goes to a handler.
// This is how the host's language message reaches the main window on Linux: the host
// posts it to the editor's GUI thread, whose id is the editor's process id. On Windows
// Qt's own event loop pumps the queue and hands window messages to nativeEvent, so the
// pump there does nothing.
#pragma once

#include <windows.h>

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class ThreadMessagePump : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const MSG&)>;

    // Creates the calling thread's queue; from then on other processes can post to it.
    explicit ThreadMessagePump(Handler handler, QObject* parent = nullptr);
    ~ThreadMessagePump() override;

private:
    void serve();

    Handler handler;
    std::unique_ptr<QSocketNotifier> notifier;
};
