#include "RecordButtonHoverTracker.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

#include "ProcessWide.h"

RecordButtonHoverTracker::RecordButtonHoverTracker(QWidget* window, QWidget* recordButton)
    : QObject(recordButton), window(window), recordButton(recordButton) {
    recordButton->installEventFilter(this);
}

bool RecordButtonHoverTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != recordButton) {
        return false;
    }
    if (event->type() == QEvent::Enter) {
        recordButtonHovered = true;
    } else if (event->type() == QEvent::Leave) {
        const bool pointerInWindow = window->rect().contains(window->mapFromGlobal(QCursor::pos()));
        if (pointerInWindow) {
            recordButtonHovered = false;
        }
    }
    return false;
}
