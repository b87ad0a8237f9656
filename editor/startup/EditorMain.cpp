#include "EditorMain.h"

#include <QApplication>
#include <QFile>
#include <QFont>

#include <iostream>

#include "DisplayProbe.h"
#include "ProcessWide.h"
#include "QtTextsTranslator.h"
#include "SingleInstance.h"
#include "StartArguments.h"
#include "StopRequests.h"
#include "ThreadMessagePump.h"
#include "window/MainWindow.h"

namespace {

const char kInstanceKey[] = "26258AE5-3940-466D-8B0B-7C21B7C54EF8";

// The sheet ends at its first zero byte, should the resource carry padding.
QString loadStyleSheet() {
    QFile file(QStringLiteral(":/qss/macro"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QByteArray sheet = file.readAll();
    const int end = sheet.indexOf('\0');
    if (end >= 0) {
        sheet.truncate(end);
    }
    return QString::fromUtf8(sheet);
}

// The style names the Windows font family. Where it is missing, a narrow Latin face keeps
// the English captions within their fixed places ("Default delay" has 75 pixels beside its
// mark), and a compact sans supplies the Chinese glyphs.
void addFontFallbacks() {
    QFont::insertSubstitutions(
        QStringLiteral("微软雅黑"),
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("Liberation Sans Narrow"),
         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("Droid Sans Fallback")});
}

// Without a session's runtime folder Qt makes a private one of its own and says so on
// standard error, where the editor's only diagnostic is "create guid error". Every other
// message goes on to Qt's handler.
QtMessageHandler qtMessageHandler = nullptr;

void quietMessageHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    qtMessageHandler(type, context, message);
}

}  // namespace

void applyEditorStyle(QApplication& application) {
    addFontFallbacks();
    application.setStyleSheet(loadStyleSheet());
}

int runEditor(int& argc, char** argv) {
    if (!DisplayProbe::available()) {
        std::cerr << DisplayProbe::advice();
        return 1;
    }
    qtMessageHandler = qInstallMessageHandler(quietMessageHandler);
    QApplication application(argc, argv);
    // Caught before anything is held, and before the host can see the editor: a request
    // that comes before the event loop waits for it.
    const StopRequests stopRequests;
    const StartArguments arguments = StartArguments::parse(QCoreApplication::arguments());
    hostThreadId = arguments.hostThreadId;
    startLanguage = arguments.startLanguage;
    applyEditorStyle(application);

    SingleInstance instance(QString::fromLatin1(kInstanceKey));
    if (!instance.acquire()) {
        return 0;
    }

    QtTextsTranslator translator;
    QCoreApplication::installTranslator(&translator);
    MainWindow window;
    window.setTranslator(&translator);
    window.setLanguage(startLanguage);
    // The host's language message arrives as a message posted to this thread.
    ThreadMessagePump pump([&window](const MSG& message) {
        long result = 0;
        window.windowMessage(message, &result);
    });
    window.show();
    return QApplication::exec();
}
