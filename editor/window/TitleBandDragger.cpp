/*
 * Handles the title band's mouse events. A left press first asks the window manager to move the
 * window through startSystemMove. Where that is not possible, the press records where the pointer
 * grabbed the window, and each later move with the left button held places the window at the
 * pointer minus that offset, until the left button is released. Events for any other object pass
 * through untouched.
 */
#include "TitleBandDragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TitleBandDragger::TitleBandDragger(QWidget* window, QWidget* titleBand)
    : QObject(titleBand), window(window), titleBand(titleBand) {
    // The filter's parent is the band, so the filter is destroyed along with it.
    titleBand->installEventFilter(this);
}

bool TitleBandDragger::eventFilter(QObject* watched, QEvent* event) {
    if (watched != titleBand) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton) {
                return false;
            }
            // The window manager moves the window where it can; elsewhere we follow the
            // pointer ourselves.
            QWindow* handle = window->windowHandle();
            if (handle != nullptr && handle->startSystemMove()) {
                return true;
            }
            dragging = true;
            // Example: a press at (500, 300) on a window at (400, 280) keeps (100, 20), so a move
            // to (520, 310) puts the window at (420, 290).
            grabOffset = press->globalPos() - window->pos();
            return true;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            if (!dragging || !(move->buttons() & Qt::LeftButton)) {
                return false;
            }
            window->move(move->globalPos() - grabOffset);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dragging) {
                dragging = false;
                return true;
            }
            return false;
        default:
            return false;
    }
}
