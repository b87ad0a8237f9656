// Keeps the process-wide recordButtonHovered flag in step with the pointer over the record
// button. When the pointer leaves the window the flag keeps its last value, as a hit test
// that no longer reaches the window would leave it.
#pragma once

#include <QObject>

class QWidget;

class RecordButtonHoverTracker : public QObject {
    Q_OBJECT

public:
    RecordButtonHoverTracker(QWidget* window, QWidget* recordButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    QWidget* recordButton;
};
