// MainWindow's part in recording: starting and stopping, and the steps the hooks report.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>

#include "MainWindow.h"
#include "RecordHooks.h"

void MainWindow::on_recordToggled(bool) {
    if (!hasSelection()) {
        // Nothing to record into: the click makes a macro, and the next one records.
        ui.pb_addmacro->click();
        setRecordButtonState(false);
        return;
    }
    if (recording) {
        stopRecording();
    } else {
        startRecording();
    }
}

void MainWindow::startRecording() {
    setOptionsEnabled(false);
    recordBuffer.clear();
    showSteps(&recordBuffer);
    if (!installRecordHooks()) {
        // Back to the idle look, with the macro's own steps, as if never pressed.
        setOptionsEnabled(true);
        showSteps(&selectedScript().steps);
        return;
    }
    recording = true;
    setRecordButtonState(true);
}

void MainWindow::stopRecording() {
    setOptionsEnabled(true);
    removeRecordHooks();
    MacroScript& script = selectedScript();
    script.steps = recordBuffer;
    saveScript(script.fileName);
    showSteps(&script.steps);
    recording = false;
    setRecordButtonState(false);
}

void MainWindow::setOptionsEnabled(bool enabled) {
    const QList<QWidget*> options = {ui.cb_macrolist,   ui.le_name,      ui.rb_recordtime,
                                     ui.rb_defaulttime, ui.rb_notime,    ui.pb_addmacro,
                                     ui.pb_deletemacro, ui.tb_more,      ui.le_cycletimes,
                                     ui.rb_breaktype1,  ui.rb_breaktype2};
    for (QWidget* option : options) {
        option->setEnabled(enabled);
    }
    if (ui.rb_defaulttime->isChecked()) {
        ui.le_delaytime->setEnabled(enabled);
    }
}

void MainWindow::recordKeyDown(int vk) {
    if (keyNames.contains(vk)) {
        appendRecordedStep({QStringLiteral("KeyDown"), keyNames.name(vk)});
    }
}

void MainWindow::recordKeyUp(int vk) {
    if (keyNames.contains(vk)) {
        appendRecordedStep({QStringLiteral("KeyUp"), keyNames.name(vk)});
    }
}

void MainWindow::recordMouse(const QString& action) {
    appendRecordedStep({action, QString()});
}

bool MainWindow::isOverRecordButton(int x, int y) const {
    return QApplication::widgetAt(x, y) == ui.pb_record;
}

void MainWindow::recordDelay(int elapsedMs) {
    switch (delayMode) {
        case 0:
            appendRecordedStep({QStringLiteral("Delay"), QString::number(elapsedMs)});
            break;
        case 1:
            appendRecordedStep({QStringLiteral("Delay"), ui.le_delaytime->text()});
            break;
        default:
            break;  // no pauses: measured, and dropped
    }
}

void MainWindow::appendRecordedStep(const MacroStep& step) {
    // The model is bound to the buffer exactly while recording.
    if (!recording) {
        return;
    }
    stepModel.appendStep(step);
    scrollStepsToEndSoon();
}

void MainWindow::scrollStepsToEndSoon() {
    if (stepScrollPending) {
        return;
    }
    stepScrollPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            stepScrollPending = false;
            // Lays out the rows that arrived first, so the maximum includes them.
            ui.tv_macroview->scrollToBottom();
        },
        Qt::QueuedConnection);
}
