/*
 * Runs a private Xvfb server for one test, drives it from outside with xdotool processes, and
 * reads the screen back through Xlib. The constructor starts the server and learns its display
 * number; every later call goes through that display name, and an empty name means the server
 * never came up. click is pointTo followed by a button click. waitForPixel polls one pixel until a
 * predicate accepts it or the patience runs out. The destructor terminates the server and kills it
 * only if it lingers.
 */
#include "DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <memory>

namespace {
// One 20 s limit for the server start, reading its number, each xdotool run, each pixel wait and
// shutdown.
const int kPatienceMs = 20000;
}

DesktopSession::DesktopSession() {
    // Xvfb picks a free display and writes its number to the descriptor named.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted(kPatienceMs)) {
        return;
    }
    // Loops until a whole line is buffered or a wait fails or times out; whatever line is then
    // read, possibly none, is taken as the number.
    while (!server.canReadLine() && server.waitForReadyRead(kPatienceMs)) {
    }
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    if (!number.isEmpty()) {
        // For example, a number of 99 gives the display name ":99".
        displayName = QStringLiteral(":") + number;
    }
}

DesktopSession::~DesktopSession() {
    server.terminate();
    // terminate asks the server to exit; kill follows only if it has not finished within the
    // limit.
    if (!server.waitForFinished(kPatienceMs)) {
        server.kill();
        server.waitForFinished(kPatienceMs);
    }
}

bool DesktopSession::xdotool(const QStringList& arguments, QString* output) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DISPLAY points the tool at this session's server rather than the caller's.
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    // A timeout, a crash and a nonzero exit code all count as failure and are logged with the
    // tool's error output.
    if (!tool.waitForFinished(kPatienceMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning("xdotool %s: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 tool.readAllStandardError().constData());
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }
    return true;
}

QString DesktopSession::findWindow(const QString& title) const {
    QString windows;
    if (!xdotool(
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')},
            &windows)) {
        return QString();
    }
    // xdotool lists one id per line; only the first is returned.
    return windows.section(QLatin1Char('\n'), 0, 0);
}

bool DesktopSession::click(const QString& window, int x, int y, int button) const {
    return pointTo(window, x, y) && xdotool({QStringLiteral("click"), QString::number(button)});
}

bool DesktopSession::pointTo(const QString& window, int x, int y) const {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
}

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The pixel's colour, or 0 (transparent black, which no window here shows) when unreadable.
QRgb readPixel(Display* display, Window window, int x, int y) {
    std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap));
    if (image == nullptr) {
        return 0;
    }
    const unsigned long pixel = XGetPixel(image.get(), 0, 0);
    // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. qRgb makes the result
    // opaque, so a pixel that was read is never 0.
    return qRgb(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF));
}

}  // namespace

bool DesktopSession::waitForPixel(const QString& window, int x, int y,
                                  const std::function<bool(QRgb)>& wanted, QRgb* colour) const {
    // One connection serves the whole wait and is closed by DisplayCloser on every return.
    std::unique_ptr<Display, DisplayCloser> display(
        XOpenDisplay(displayName.toLatin1().constData()));
    if (display == nullptr) {
        return false;
    }
    // The id is the decimal text xdotool printed; toULong yields 0 when it cannot parse it.
    const Window id = window.toULong();
    const QDeadlineTimer deadline(kPatienceMs);
    QRgb seen = readPixel(display.get(), id, x, y);
    // The pixel is read before the deadline check, so the first reading is always tested even if
    // the limit has passed.
    while (!wanted(seen)) {
        if (deadline.hasExpired()) {
            qWarning("pixel %d,%d stayed %08x", x, y, seen);
            if (colour != nullptr) {
                *colour = seen;
            }
            return false;
        }
        // The screen is polled, as a person glances at it: nothing tells when it changes.
        QThread::msleep(10);
        seen = readPixel(display.get(), id, x, y);
    }
    if (colour != nullptr) {
        *colour = seen;
    }
    return true;
}
