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

    QTemporaryDir privateTemp;
    QTemporaryDir dataHome;
    QString folder;
    std::unique_ptr<DesktopSession> desktop;
    HostListener host;
    QProcess editor;
};
