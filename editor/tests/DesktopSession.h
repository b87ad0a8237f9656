// A private X server (Xvfb) and a person's hands on it (xdotool), for end-to-end tests.
#pragma once

#include <QColor>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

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
    // button 1 is the left button, 3 the right one.
    bool click(const QString& window, int x, int y, int button = 1) const;

    // Moves the pointer to (x, y) inside window without clicking. The pointer must not be
    // there already: xdotool would wait for a motion that never comes.
    bool pointTo(const QString& window, int x, int y) const;

    // Waits (up to 20 s) until the pixel at (x, y) inside window shows a colour that
    // wanted accepts, as a person watching the screen would; false if it never did. colour,
    // if given, receives the last colour seen.
    bool waitForPixel(const QString& window, int x, int y, const std::function<bool(QRgb)>& wanted,
                      QRgb* colour = nullptr) const;

private:
    QProcess server;
    QString displayName;
};
