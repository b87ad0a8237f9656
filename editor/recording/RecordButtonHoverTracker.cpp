#include "RecordButtonHoverTracker.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

RecordButtonHoverTracker::RecordButtonHoverTracker(QWidget* window, QWidget* recordButton)
    : window(window), recordButton(recordButton) {
    recordButton->installEventFilter(this);
}

bool RecordButtonHoverTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != recordButton) {
        return false;
    }
    if (event->type() == QEvent::Enter) {
        emit hoverChanged(true);
    } else if (event->type() == QEvent::Leave) {
        const bool pointerInWindow = window->rect().contains(window->mapFromGlobal(QCursor::pos()));
        if (pointerInWindow) {
            emit hoverChanged(false);
        }
    }
    return false;
}
