#include "StopRequests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/stop_signals.h"

struct StopRequests::Watch {
    platform::StopSignals caught;
    QSocketNotifier notifier{caught.fd(), QSocketNotifier::Read};
};

StopRequests::StopRequests() {
    watch = std::make_unique<Watch>();
    if (watch->caught.fd() < 0) {
        watch.reset();
        return;
    }
    // The pipe stays readable: the first request ends the loop, later ones change nothing.
    QObject::connect(&watch->notifier, &QSocketNotifier::activated, [this] {
        watch->notifier.setEnabled(false);
        QCoreApplication::exit(0);
    });
}

StopRequests::~StopRequests() = default;
