#include "StopRequests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/stop_signals.h"

struct StopRequests::Watch {
    platform::StopSignals caught;
    std::unique_ptr<QSocketNotifier> notifier;  // none when the signals could not be caught
};

StopRequests::StopRequests() : watch(std::make_unique<Watch>()) {
    if (watch->caught.fd() < 0) {
        return;
    }
    watch->notifier = std::make_unique<QSocketNotifier>(watch->caught.fd(), QSocketNotifier::Read);
    // The pipe stays readable: the first request ends the loop, later ones change nothing.
    QObject::connect(watch->notifier.get(), &QSocketNotifier::activated, [this] {
        watch->notifier->setEnabled(false);
        QCoreApplication::exit(0);
    });
}

StopRequests::~StopRequests() = default;
