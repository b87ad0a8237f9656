// MainWindow's part in recording: starting and stopping, and the steps the recorder reports.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>

#include "MainWindow.h"
#include "recording/Recorder.h"

namespace {

// The delay options' order: as recorded, the default pause, none.
Recorder::Pauses pausesOf(int delayMode) {
    switch (delayMode) {
        case 0:
            return Recorder::Pauses::Measured;
        case 1:
            return Recorder::Pauses::Default;
        default:
            return Recorder::Pauses::None;
    }
}

}  // namespace

void MainWindow::on_recordToggled(bool) {
    if (!hasSelection()) {
        // Nothing to record into: the click makes a macro, and the next one records.
        ui.pb_addmacro->click();
        setRecordButtonState(false);
        return;
    }
    if (recording->isRecording()) {
        stopRecording();
    } else {
        startRecording();
    }
}

void MainWindow::startRecording() {
    setOptionsEnabled(false);
    recordBuffer.clear();
    showSteps(&recordBuffer);
    // The options are disabled while recording, so the pauses stay as they are now.
    if (!recording->start(pausesOf(delayMode), ui.le_delaytime->text())) {
        // Back to the idle look, with the macro's own steps, as if never pressed.
        setOptionsEnabled(true);
        showSteps(&selectedScript().steps);
        return;
    }
    setRecordButtonState(true);
}

void MainWindow::stopRecording() {
    setOptionsEnabled(true);
    recording->stop();
    MacroScript& script = selectedScript();
    script.steps = recordBuffer;
    saveScript(script.fileName);
    showSteps(&script.steps);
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

void MainWindow::appendRecordedStep(const MacroStep& step) {
    // The model is bound to the buffer exactly while recording.
    if (!recording->isRecording()) {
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
