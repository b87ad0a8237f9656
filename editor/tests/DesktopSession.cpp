#include "DesktopSession.h"

#include <QProcessEnvironment>

namespace {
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
    while (!server.canReadLine() && server.waitForReadyRead(kPatienceMs)) {
    }
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    if (!number.isEmpty()) {
        displayName = QStringLiteral(":") + number;
    }
}

DesktopSession::~DesktopSession() {
    server.terminate();
    if (!server.waitForFinished(kPatienceMs)) {
        server.kill();
        server.waitForFinished(kPatienceMs);
    }
}

bool DesktopSession::xdotool(const QStringList& arguments, QString* output) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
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
    return windows.section(QLatin1Char('\n'), 0, 0);
}

bool DesktopSession::click(const QString& window, int x, int y) const {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QStringLiteral("--window"), window, QString::number(x), QString::number(y)}) &&
           xdotool({QStringLiteral("click"), QStringLiteral("1")});
}
