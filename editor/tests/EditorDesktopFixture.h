// The built editor on a private X server (Xvfb) with a temporary data folder, driven with
// xdotool as a person would, and a host thread of this process receiving its
// notifications across the process boundary.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "DesktopSession.h"
#include "HostListener.h"

class EditorDesktop : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the editor for the host thread and returns its window, or an empty text.
    QString startEditor();
    QByteArray readMacro(const char* fileName) const;

    // Makes dir this process's temporary folder, with no runtime folder.
    static bool shareTempFolder(const QTemporaryDir& dir);

    QTemporaryDir privateTemp;
    // Before the host's queue is made: the editor and the host must name their queues in the
    // same folder, the user's own under privateTemp.
    bool tempShared = shareTempFolder(privateTemp);
    QTemporaryDir dataHome;
    QString folder;
    std::unique_ptr<DesktopSession> desktop;
    HostListener host;
    QProcess editor;
};
