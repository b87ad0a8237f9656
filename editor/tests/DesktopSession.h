// A private X server (Xvfb) and a person's hands on it (xdotool), for end-to-end tests.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Empty when no X server could be started.
    const QString& display() const { return displayName; }

    // Runs xdotool with arguments on this display; true when it succeeded. output, if given,
    // receives its standard output, trimmed.
    bool xdotool(const QStringList& arguments, QString* output = nullptr) const;

    // The first visible window whose title is exactly title, waiting for it to appear; empty
    // when none came.
    QString findWindow(const QString& title) const;

    // Clicks at (x, y) inside window, as a person would: move there, then press and release.
    bool click(const QString& window, int x, int y) const;

private:
    QProcess server;
    QString displayName;
};
