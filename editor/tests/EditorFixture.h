// A main window over a temporary data folder, with a host thread listening for its
// notifications.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "HostListener.h"
#include "window/MainWindow.h"

class EditorFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString macroFolder() const { return folderPath; }
    void writeMacro(const QString& fileName, const QByteArray& content) const;
    QByteArray readMacro(const QString& fileName) const;
    QStringList macroFiles() const;

    // The window, as main builds it (the macros are loaded from the folder).
    MainWindow& openWindow();
    MainWindow& window() { return *mainWindow; }
    // Destroys the window, as the end of the editor does.
    void closeWindow() { mainWindow.reset(); }

    template <typename Widget>
    Widget* widget(const char* objectName) {
        auto* found = mainWindow->findChild<Widget*>(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }
    QStringList listEntries();
    void selectMacro(int index);
    // Types text into a line edit as a user would and presses Return.
    void typeAndReturn(const char* objectName, const QString& text);

    // Answers the next message box with button; the box's title and text are kept.
    void answerNextQuestion(QMessageBox::StandardButton button);
    QString lastQuestionTitle;
    QString lastQuestionText;

    int notifications() { return host.notificationsSoFar(); }

private:
    QTemporaryDir dataHome;
    QString folderPath;
    HostListener host;
    std::unique_ptr<MainWindow> mainWindow;
};

// A macro file as the editor writes it.
QByteArray macroFile(const char* name, const char* repeats, const char* stopMode,
                     const char* steps = "");
