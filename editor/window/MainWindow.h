// The editor's only window: the macro list, the name box, the delay and stop options, the
// step view and the record button. It owns the macros and writes every change at once.
#pragma once

#include <windows.h>

#include <QString>
#include <QWidget>

#include <memory>

#include "MainWindowUi.h"
#include "TreeDelegate.h"
#include "TreeModel.h"
#include "macros/MacroScript.h"

class QScrollBar;
class QTranslator;
class Recorder;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loads the Chinese texts into translator, which the application has installed.
    void setTranslator(QTranslator* translator);
    // Only the low 16 bits of lcid count: 1033 is English, every other value Chinese.
    void setLanguage(int lcid);
    void retranslate();
    // The record button's look: true for recording, false for idle.
    void setRecordButtonState(bool recordingLook);

    // Writes the selected macro to fileName in the macro folder and tells the host.
    bool saveScript(const QString& fileName);

    // A window message, as Windows delivers it to nativeEvent and as the thread message
    // pump delivers the host's messages elsewhere. True when handled; result is the answer.
    bool windowMessage(const MSG& message, long* result);

    // The window's recording: idle until the record button starts it.
    Recorder& recorder() { return *recording; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

private slots:
    void onCbChanged(int index);
    void onEextEdited(const QString& newstr);
    void onEditFinished();
    void on_pb_close_clicked();
    void on_recordToggled(bool);
    void on_pb_addmacro_clicked();
    void on_pb_deletemacro_clicked();
    void on_tb_more_clicked();
    void on_rbToggled(bool checked);
    void on_rbBreakTypeToggled(bool checked);
    void on_tvModified();
    void on_cycleTimesEditFinished();

private:
    void loadScripts();
    QString newScriptId() const;
    bool isNameFree(const QString& name) const;
    // A rename target must stay one file of its own in the macro folder.
    bool isUsableNewName(const QString& newName) const;
    void initControls();
    void applyTexts();
    bool hasSelection() const;
    MacroScript& selectedScript();
    // Binds steps (or none) to the step view, as selecting a macro does.
    void showSteps(MacroStepList* steps);

    void startRecording();
    void stopRecording();
    // Every control but the record button, the close button and the step view.
    void setOptionsEnabled(bool enabled);
    // A step the recorder reports; nothing is added while no recording runs.
    void appendRecordedStep(const MacroStep& step);
    // Scrolls the step view to its end once the view has laid out the new rows: one layout
    // and one scroll for however many steps arrived meanwhile.
    void scrollStepsToEndSoon();

    MainWindowUi ui;
    int currentIndex = -1;
    int delayTime = 50;
    QString folderPath;
    int delayMode = 0;  // 0 pauses as recorded, 1 the default pause, 2 no pauses
    int breakType = 1;  // stop mode of the radio buttons
    int cycleTimes = 1;
    MacroScriptList scripts;
    TreeModel stepModel;
    TreeDelegate stepDelegate;
    QScrollBar* stepScrollBar = nullptr;  // tv_macroview's, owned by the view
    MacroStepList recordBuffer;
    bool stepScrollPending = false;
    // Made once the record button exists; as a member it goes before the widgets, so its
    // hooks and its watch on the button end first.
    std::unique_ptr<Recorder> recording;
    int language = 2052;
    QTranslator* translator = nullptr;  // installed in the application, not owned
};
