#include "EditorMain.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTranslator>

#include <iostream>

#include "DisplayProbe.h"
#include "ProcessWide.h"
#include "SingleInstance.h"
#include "StartArguments.h"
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

// The style names the Windows font family; where it is missing, a compact sans with Chinese
// glyphs keeps the texts within their fixed places.
void addFontFallbacks() {
    QFont::insertSubstitutions(
        QStringLiteral("微软雅黑"),
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
}

}  // namespace

int runEditor(int& argc, char** argv) {
    if (!DisplayProbe::available()) {
        std::cerr << DisplayProbe::advice();
        return 1;
    }
    QApplication application(argc, argv);
    const StartArguments arguments = StartArguments::parse(QCoreApplication::arguments());
    hostThreadId = arguments.hostThreadId;
    startLanguage = arguments.startLanguage;
    addFontFallbacks();
    application.setStyleSheet(loadStyleSheet());

    SingleInstance instance(QString::fromLatin1(kInstanceKey));
    if (!instance.acquire()) {
        return 0;
    }

    QTranslator translator;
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
