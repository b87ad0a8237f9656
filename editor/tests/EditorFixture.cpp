/*
 * Supports in-process editor tests. SetUp points XDG_DATA_HOME at a temporary folder, creates the
 * macro folder inside it, and stores the host listener's thread id in hostThreadId; TearDown
 * destroys the window first and then zeroes that id. Helpers write and read macro files there,
 * open the main window, and drive its widgets, found by object name, with QTest key events.
 * answerNextQuestion must be called before the action that opens a modal box, because its timer
 * only gets to run inside that box's event loop.
 */
#include "EditorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "ProcessWide.h"

void EditorFixture::SetUp() {
    ASSERT_TRUE(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    folderPath = dataHome.path() + QStringLiteral("/ZNS-V40/UserData/0/zns/");
    ASSERT_TRUE(QDir().mkpath(folderPath));
    ASSERT_NE(host.threadId(), 0u);
    // The id is checked nonzero above before it is narrowed to int.
    hostThreadId = static_cast<int>(host.threadId());
}

void EditorFixture::TearDown() {
    // The window goes before the id is reset to 0.
    mainWindow.reset();
    hostThreadId = 0;
}

void EditorFixture::writeMacro(const QString& fileName, const QByteArray& content) const {
    QFile file(folderPath + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write fails the test.
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray EditorFixture::readMacro(const QString& fileName) const {
    QFile file(folderPath + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList EditorFixture::macroFiles() const {
    // Hidden files are included, sorted by name.
    return QDir(folderPath).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

MainWindow& EditorFixture::openWindow() {
    mainWindow = std::make_unique<MainWindow>();
    mainWindow->show();
    return *mainWindow;
}

QStringList EditorFixture::listEntries() {
    QStringList entries;
    auto* list = widget<QComboBox>("cb_macrolist");
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

void EditorFixture::selectMacro(int index) {
    widget<QComboBox>("cb_macrolist")->setCurrentIndex(index);
}

void EditorFixture::typeAndReturn(const char* objectName, const QString& text) {
    auto* edit = widget<QLineEdit>(objectName);
    // Select all followed by Backspace clears the field through key events, before the new text is
    // typed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void EditorFixture::answerNextQuestion(QMessageBox::StandardButton button) {
    // Runs inside the box's own event loop once it is up; gives up after 10 s.
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [this, poll, button, deadline] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until a message box is the active modal widget, each 5 ms tick returns early, up to 10
        // s.
        if (box == nullptr && !deadline.hasExpired()) {
            return;
        }
        poll->deleteLater();
        if (box != nullptr) {
            lastQuestionTitle = box->windowTitle();
            lastQuestionText = box->text();
            // Records the title and text for the test to check, then clicks the requested button.
            box->button(button)->click();
        }
    });
    poll->start(5);
}

QByteArray macroFile(const char* name, const char* repeats, const char* stopMode,
                     const char* steps) {
    // Builds a macro file in the layout the editor reads: the fixed leading bytes, CRLF line ends,
    // a fixed ScriptID, the given name, repeats and stop mode, and the raw steps after the Script
    // header.
    return QByteArray("\xEF\xBB\xBF[General]\r\nName=") + name +
           "\r\nScriptID=0D1E2F3A-4B5C-6d7e-8F90-A1B2C3D4E5F6\r\nRepeats=" + repeats +
           "\r\nStopMode=" + stopMode + "\r\n\r\n[Script]\r\n" + steps;
}
