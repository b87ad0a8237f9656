/*
 * Runs the editor window. It loads every macro from the macro folder into scripts, lists them in
 * the combo box and treats currentIndex as the selection, which handlers reach only through
 * hasSelection and selectedScript. Choosing an entry in onCbChanged moves currentIndex, binds the
 * macro's steps to the step view and copies its cycle count and stop mode into the controls. Each
 * change to a name, cycle count, stop mode or step goes at once to the macro's file through
 * saveScript, which also tells the host. nativeEvent hands Windows messages to windowMessage,
 * which takes the host's language notices and lets the title band drag the frameless window.
 */
#include "MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include "DecimalValidator.h"
#include "HostNotifier.h"
#include "ProcessWide.h"
#include "TitleBandDragger.h"
#include "macros/MacroFolder.h"
#include "macros/ScriptId.h"
#include "recording/Recorder.h"

namespace {

const int kEnglish = 1033;
const int kChinese = 2052;
// Upper bound for both the delay box and the cycle box validators.
const int kMaxCount = 100000;
// Width in pixels of the step view's first column, set again after each model change in showSteps.
const int kIconColumnWidth = 26;
const UINT kNonClientHitTest = 0x0084;  // WM_NCHITTEST
const LRESULT kHitCaption = 2;          // HTCAPTION

// Idle style of the record button; setRecordButtonState swaps it with kRecordingStyle together
// with the button text.
const char kIdleRecordStyle[] =
    "QPushButton{color:white;font-size:24px;font-family:\"微软雅黑\";"
    "background:rgb(0, 126, 255);}"
    "QPushButton:hover{background:rgb(50, 151, 255);}";
const char kRecordingStyle[] =
    "QPushButton{color:white;font-size:24px;font-family:\"微软雅黑\";"
    "background:rgb(235, 0, 44);}"
    "QPushButton:hover{background:rgb(255, 47, 86);}";

// Numbers stay texts in the macros; a text that is no decimal number counts as 0.
int decimalOrZero(const QString& text) {
    bool ok = false;
    // Base 10, so "0x10" or "12x" fail and give 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

// The order matters: setupUi creates every widget the later steps touch, the Recorder needs
// pb_record to exist, and loadScripts fills scripts before initControls copies their names into
// the combo box.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    setWindowTitle(tr("KeyLoom"));
    applyTexts();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Belongs to the widget it watches and goes with it.
    new TitleBandDragger(this, ui.top_frame);
    recording = std::make_unique<Recorder>(this, ui.pb_record);
    connect(recording.get(), &Recorder::stepRecorded, this, &MainWindow::appendRecordedStep);
    loadScripts();
    initControls();
}

MainWindow::~MainWindow() {
    // Hiding the window on its way out takes the focus from a box, which would report a
    // finished edit to a window whose macros are already gone.
    for (QLineEdit* box : {ui.le_name, ui.le_cycletimes}) {
        disconnect(box, nullptr, this, nullptr);
    }
    // The hooks would reach a window that is gone; quitting while recording keeps nothing.
    recording->stop();
    // The view outlives the model and delegate, which are members.
    ui.tv_macroview->setModel(nullptr);
}

void MainWindow::loadScripts() {
    // The folder path is kept so that every later write, rename, delete and existence check goes
    // to the same place.
    folderPath = MacroFolder::locate();
    scripts = MacroFolder(folderPath).loadAll();
}

// Writes the selected macro whatever fileName is given, so callers first make the wanted macro the
// selected one. False means nothing was written and the host was not told.
bool MainWindow::saveScript(const QString& fileName) {
    if (!hasSelection() || !MacroFolder(folderPath).write(fileName, selectedScript())) {
        return false;
    }
    HostNotifier::macrosChanged();
    return true;
}

QString MainWindow::newScriptId() const {
    return ScriptId::create();
}

// Exact, case-sensitive match against every loaded macro, the selected one included.
bool MainWindow::isNameFree(const QString& name) const {
    for (const MacroScript& script : scripts) {
        if (script.name == name) {
            return false;
        }
    }
    return true;
}

// Besides path separators and the dot names, the loop skips the selected macro, so changing only
// the case of its own name, e.g. "Macro1" to "macro1", is allowed.
bool MainWindow::isUsableNewName(const QString& newName) const {
    if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) ||
        newName == QLatin1String(".") || newName == QLatin1String("..")) {
        return false;
    }
    // Windows file names ignore letter case: such a name would share another macro's file.
    for (int i = 0; i < scripts.size(); ++i) {
        if (i != currentIndex && scripts.at(i).name.compare(newName, Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}

// selectedScript indexes scripts without a check, so every caller tests this first; -1 means no
// selection.
bool MainWindow::hasSelection() const {
    return currentIndex >= 0 && currentIndex < scripts.size();
}

MacroScript& MainWindow::selectedScript() {
    return scripts[currentIndex];
}

void MainWindow::showSteps(MacroStepList* steps) {
    stepModel.setStepList(steps);
    ui.tv_macroview->setModel(&stepModel);
    ui.tv_macroview->setItemDelegate(&stepDelegate);
    stepModel.refresh();
    // The header has sections only once a model with columns is set, and a reset may size
    // them anew: the icon column keeps its width.
    ui.tv_macroview->setColumnWidth(0, kIconColumnWidth);
}

void MainWindow::initControls() {
    ui.tb_more->hide();
    // Clicking a NoFocus widget leaves the keyboard focus where it was, for instance in the name
    // box.
    const QList<QWidget*> unfocusable = {ui.pb_addmacro, ui.pb_record,    ui.pb_close,
                                         ui.tb_more,     ui.cb_macrolist, ui.pb_deletemacro};
    for (QWidget* widget : unfocusable) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    // These calls run before the combo box is connected, so none reaches onCbChanged. Adding the
    // first item makes it current, and setting currentIndex, still -1, clears that, so nothing
    // starts selected.
    for (const MacroScript& script : scripts) {
        ui.cb_macrolist->addItem(script.name);
    }
    ui.cb_macrolist->setCurrentIndex(currentIndex);
    // Delete, name and cycle boxes stay disabled until onCbChanged sees a selection.
    ui.pb_deletemacro->setEnabled(false);

    connect(ui.cb_macrolist, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::onCbChanged);
    connect(ui.le_name, &QLineEdit::textEdited, this, &MainWindow::onEextEdited);
    connect(ui.le_name, &QLineEdit::editingFinished, this, &MainWindow::onEditFinished);

    ui.tv_macroview->setExpandsOnDoubleClick(false);
    ui.tv_macroview->setRootIsDecorated(false);
    ui.tv_macroview->setColumnWidth(0, kIconColumnWidth);

    // These checks match delayMode 0 and come before the toggled connections below, so no handler
    // runs for them.
    ui.rb_recordtime->setChecked(true);
    ui.rb_defaulttime->setChecked(false);
    ui.le_delaytime->setText(QString::number(delayTime));
    // The delay box is enabled only while the default delay option is checked; on_rbToggled
    // switches it.
    ui.le_delaytime->setValidator(new DecimalValidator(0, kMaxCount, ui.le_delaytime));
    ui.le_delaytime->setEnabled(false);
    ui.rb_notime->setChecked(false);

    connect(ui.pb_record, &QPushButton::clicked, this, &MainWindow::on_recordToggled);
    for (QRadioButton* option : {ui.rb_recordtime, ui.rb_defaulttime, ui.rb_notime}) {
        connect(option, &QRadioButton::toggled, this, &MainWindow::on_rbToggled);
    }
    // Any edit of a step in the view is saved to the selected macro's file at once.
    connect(&stepModel, &TreeModel::itemModified, this, &MainWindow::on_tvModified);
    ui.le_name->setEnabled(false);

    stepScrollBar = ui.tv_macroview->verticalScrollBar();
    stepScrollBar->setValue(stepScrollBar->maximum());

    ui.le_cycletimes->setText(QString::number(cycleTimes));
    ui.le_cycletimes->setValidator(new DecimalValidator(0, kMaxCount, ui.le_cycletimes));
    ui.le_cycletimes->setEnabled(false);

    // Matches breakType 1; checked before the connection below, so nothing is saved.
    ui.rb_breaktype1->setChecked(true);
    for (QRadioButton* option : {ui.rb_breaktype1, ui.rb_breaktype2}) {
        connect(option, &QRadioButton::toggled, this, &MainWindow::on_rbBreakTypeToggled);
    }
    connect(ui.le_cycletimes, &QLineEdit::editingFinished, this,
            &MainWindow::on_cycleTimesEditFinished);

    setRecordButtonState(false);
}

// language is set only after retranslate. retranslate reads the recording state through recording,
// so the Recorder must already exist.
void MainWindow::setTranslator(QTranslator* appTranslator) {
    translator = appTranslator;
    // Without the file the source texts show, which is all a user could get anyway.
    [[maybe_unused]] const bool loaded = translator->load(QStringLiteral(":/qm/keyloom_zh"));
    retranslate();
    language = kChinese;
}

void MainWindow::setLanguage(int lcid) {
    // Only the low 16 bits count, e.g. 66569 becomes 1033. An unchanged value returns before any
    // file is loaded; every value but kEnglish loads the Chinese file.
    const int requested = lcid & 0xFFFF;
    if (requested == language) {
        return;
    }
    // Without a translator, the texts are still reapplied and language still changes.
    if (translator != nullptr) {
        const QString suffix = requested == kEnglish ? QStringLiteral("en") : QStringLiteral("zh");
        [[maybe_unused]] const bool loaded =
            translator->load(QStringLiteral(":/qm/keyloom_") + suffix);
    }
    retranslate();
    language = requested;
}

void MainWindow::applyTexts() {
    ui.lb_selectmacro->setText(tr("Select Macro"));
    ui.lb_editname->setText(tr("Edit MacroName"));
    ui.rb_recordtime->setText(tr("Record delay"));
    ui.rb_defaulttime->setText(tr("Default delay"));
    ui.lb_suffix->setText(tr("ms"));
    ui.rb_notime->setText(tr("No delay"));
    ui.lb_times->setText(tr("Cycles"));
    ui.lb_suffix2->setText(tr("times"));
    ui.rb_breaktype1->setText(tr("Perform equipment any key press stop"));
    ui.rb_breaktype2->setText(tr("Stop when the key up"));
}

// Texts first, then the record button, whose text depends on whether a recording runs.
void MainWindow::retranslate() {
    applyTexts();
    setRecordButtonState(recording->isRecording());
}

void MainWindow::setRecordButtonState(bool recordingLook) {
    ui.pb_record->setStyleSheet(
        QString::fromUtf8(recordingLook ? kRecordingStyle : kIdleRecordStyle));
    ui.pb_record->setText(recordingLook ? tr("stopRecord") : tr("startRecord"));
}

// An index past the end of scripts counts as -1, no selection.
void MainWindow::onCbChanged(int index) {
    if (index >= scripts.size()) {
        index = -1;
    }
    // setText emits no textEdited, so filling the name box renames nothing.
    const bool selected = index != -1;
    ui.le_name->setEnabled(selected);
    currentIndex = index;
    ui.pb_deletemacro->setEnabled(selected);
    ui.le_cycletimes->setEnabled(selected);
    ui.le_name->setText(selected ? ui.cb_macrolist->itemText(index) : QString());
    showSteps(selected ? &selectedScript().steps : nullptr);
    if (!selected) {
        return;
    }
    const MacroScript& script = selectedScript();
    // A stored text that is no number reads as 0. Keeping cycleTimes here lets
    // on_cycleTimesEditFinished tell a real change from the value just shown.
    cycleTimes = decimalOrZero(script.repeats);
    breakType = decimalOrZero(script.stopMode);
    ui.le_cycletimes->setText(QString::number(cycleTimes));
    // Checking a button runs on_rbBreakTypeToggled, which finds the macro's own value and saves
    // nothing. A stop mode other than 0 or 1 leaves both buttons as they were.
    if (breakType == 0) {
        ui.rb_breaktype2->setChecked(true);
    } else if (breakType == 1) {
        ui.rb_breaktype1->setChecked(true);
    }
}

// Mirrors each keystroke into the combo entry, whose text onEditFinished takes as the new name; an
// emptied box shows the stored name there.
void MainWindow::onEextEdited(const QString& newstr) {
    if (!hasSelection()) {
        return;
    }
    ui.cb_macrolist->setItemText(currentIndex, newstr.isEmpty() ? selectedScript().name : newstr);
}

void MainWindow::onEditFinished() {
    if (!hasSelection()) {
        return;
    }
    MacroScript& script = selectedScript();
    const QString newName = ui.cb_macrolist->itemText(currentIndex);
    // A box that still holds the stored name is no change, and an unusable name such as "a/b" is
    // refused; either way both fields return to the stored name.
    if (ui.le_name->text() == script.name || !isUsableNewName(newName)) {
        ui.le_name->setText(script.name);
        ui.cb_macrolist->setItemText(currentIndex, script.name);
        return;
    }
    const QString newFileName = newName + QStringLiteral(".zns");
    // A file of that name that was not loaded (it arrived after the start) is data too: the
    // name is refused as a loaded one is, also when the file appears during the rename.
    // Its own file name (an emptied box brings the old name back) is no rename at all.
    const MacroFolder folder(folderPath);
    if (newFileName != script.fileName &&
        (folder.contains(newFileName) ||
         folder.rename(script.fileName, newFileName) == RenameResult::TargetExists)) {
        ui.le_name->setText(script.name);
        ui.cb_macrolist->setItemText(currentIndex, script.name);
        return;
    }
    // The macro takes its new name only after the checks and the file rename. saveScript then
    // writes it under the new file name and tells the host.
    script.name = newName;
    script.fileName = newFileName;
    ui.le_name->clearFocus();
    saveScript(newFileName);
}

// Ends the event loop with code 0; closeEvent ignores every other way of closing.
void MainWindow::on_pb_close_clicked() {
    QCoreApplication::exit(0);
}

void MainWindow::on_pb_addmacro_clicked() {
    // Numbering starts past the count and rises until free. With "Macro1" and "Macro3" loaded,
    // Macro3 is taken, so Macro4 is chosen.
    int number = scripts.size() + 1;
    QString candidate = QStringLiteral("Macro%1").arg(number);
    // A file that arrived after the start is data too: never write a new macro over it.
    const MacroFolder folder(folderPath);
    while (!isNameFree(candidate) || folder.contains(candidate + QStringLiteral(".zns"))) {
        candidate = QStringLiteral("Macro%1").arg(++number);
    }
    MacroScript script;
    script.name = candidate;
    script.fileName = candidate + QStringLiteral(".zns");
    script.scriptId = newScriptId();
    script.repeats = QStringLiteral("1");
    script.stopMode = QStringLiteral("1");
    // The macro is appended before its entry: adding the first entry to an empty list makes it
    // current at once, and onCbChanged must then find it.
    scripts.append(script);

    ui.cb_macrolist->addItem(candidate);
    ui.le_name->setText(candidate);
    // This runs onCbChanged, which moves currentIndex to the new macro, so saveScript below writes
    // it and not the previous one.
    ui.cb_macrolist->setCurrentIndex(scripts.size() - 1);
    saveScript(script.fileName);
}

void MainWindow::on_pb_deletemacro_clicked() {
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(this, tr("WarningBox"), tr("You want delete the Macro?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    // Cancel ends here; the selection is checked only after the dialog closes.
    if (answer != QMessageBox::Ok || !hasSelection()) {
        return;
    }
    MacroFolder(folderPath).remove(selectedScript().fileName);
    // The view must not show the steps of a macro that is going away.
    showSteps(nullptr);
    const int removed = currentIndex;
    // scripts shrinks before the combo entry goes, so the index the combo then reports to
    // onCbChanged already refers to the shortened list.
    scripts.removeAt(removed);
    ui.cb_macrolist->removeItem(removed);
    HostNotifier::macrosChanged();
}

void MainWindow::on_tb_more_clicked() {}

// sender() tells which option toggled. Unchecking also reports, which is how leaving the default
// delay disables its box.
void MainWindow::on_rbToggled(bool checked) {
    const QObject* option = sender();
    if (checked) {
        if (option == ui.rb_recordtime) {
            delayMode = 0;
        } else if (option == ui.rb_defaulttime) {
            delayMode = 1;
            ui.le_delaytime->setEnabled(true);
        } else if (option == ui.rb_notime) {
            delayMode = 2;
        }
    } else if (option == ui.rb_defaulttime) {
        ui.le_delaytime->setEnabled(false);
    }
}

void MainWindow::on_rbBreakTypeToggled(bool checked) {
    if (!checked) {
        return;
    }
    // breaktype1 gives 1 and breaktype2 gives 0. The file is written only when this differs from
    // the macro's stopMode.
    breakType = sender() == ui.rb_breaktype1 ? 1 : 0;
    if (!hasSelection()) {
        return;
    }
    MacroScript& script = selectedScript();
    if (breakType == decimalOrZero(script.stopMode)) {
        return;
    }
    script.stopMode = QString::number(breakType);
    saveScript(script.fileName);
}

void MainWindow::on_tvModified() {
    if (hasSelection()) {
        saveScript(selectedScript().fileName);
    }
}

// editingFinished comes only for input the validator accepts, so the text is a number from 0 to
// kMaxCount; an unchanged value writes nothing.
void MainWindow::on_cycleTimesEditFinished() {
    const int value = decimalOrZero(ui.le_cycletimes->text());
    if (value == cycleTimes || !hasSelection()) {
        return;
    }
    cycleTimes = value;
    MacroScript& script = selectedScript();
    script.repeats = QString::number(value);
    saveScript(script.fileName);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Only the close button ends the editor.
    event->ignore();
}

// Qt's Windows event types carry a MSG; every other type goes to the base class.
bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result) {
    if (eventType == "windows_generic_MSG" || eventType == "windows_dispatcher_MSG") {
        return windowMessage(*static_cast<const MSG*>(message), result);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

bool MainWindow::windowMessage(const MSG& message, long* result) {
    // A failed registration gives 0, which must not turn every WM_NULL into a language.
    if (hostNotifyMessage != 0 && message.message == hostNotifyMessage) {
        // The host's language arrives in the low word of wParam.
        setLanguage(static_cast<int>(LOWORD(message.wParam)));
        *result = 0;
        return true;
    }
    if (message.message == kNonClientHitTest) {
        // lParam holds screen coordinates as signed 16-bit halves, which are negative left of or
        // above the primary monitor. Subtracting pos() makes them window-relative for childAt.
        const QPoint cursor(static_cast<int16_t>(LOWORD(message.lParam)),
                            static_cast<int16_t>(HIWORD(message.lParam)));
        // childAt gives the deepest child, so over pb_close it returns the button, not top_frame,
        // and the button stays clickable.
        const QWidget* child = childAt(cursor - pos());
        recording->setRecordButtonHovered(child == ui.pb_record);
        // Only the bare title band answers as caption, which lets Windows drag the window by it.
        if (child != ui.top_frame) {
            return false;
        }
        *result = kHitCaption;
        return true;
    }
    return false;
}
