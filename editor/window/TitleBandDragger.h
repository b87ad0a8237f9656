// Moves a frameless window while its bare title band is dragged with the left button.
// Presses on the band's own children (the close button) never reach it.
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

class TitleBandDragger : public QObject {
    Q_OBJECT

public:
    TitleBandDragger(QWidget* window, QWidget* titleBand);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    QWidget* titleBand;
    bool dragging = false;
    QPoint grabOffset;  // pointer position relative to the window's top-left corner
};
