// Reports whether the pointer is over the record button as it enters and leaves it. When the
// pointer leaves the window nothing is reported, so the last report stands, as a hit test that
// no longer reaches the window would leave it.
#pragma once

#include <QObject>

class QWidget;

class RecordButtonHoverTracker : public QObject {
    Q_OBJECT

public:
    // Watches recordButton, a child of window, until the tracker is gone.
    RecordButtonHoverTracker(QWidget* window, QWidget* recordButton);

signals:
    void hoverChanged(bool over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    QWidget* recordButton;
};
