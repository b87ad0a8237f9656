/*
 * Answers each lookup from the translation file loaded into this translator and, on a miss, from
 * Qt's own qtbase translation for the same language. That second translator is reloaded only when
 * the loaded language differs from the one it last followed.
 */
#include "QtTextsTranslator.h"

#include <QLibraryInfo>
#include <QLocale>

QtTextsTranslator::QtTextsTranslator(QObject* parent) : QTranslator(parent) {}

QString QtTextsTranslator::translate(const char* context, const char* sourceText,
                                     const char* disambiguation, int n) const {
    const QString own = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!own.isNull()) {
        return own;
    }
    const QString loadedLanguage = language();
    // Checked on every miss, so loading another file switches Qt's texts with it on the next
    // lookup.
    if (loadedLanguage != qtTextsLanguage) {
        qtTextsLanguage = loadedLanguage;
        // Without Qt's file for the language the source texts show, as before.
        if (loadedLanguage.isEmpty() ||
            !qtTexts.load(QLocale(loadedLanguage), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
            // The result is ignored; loading an empty name leaves qtTexts empty, so no texts from
            // the previous language answer.
            [[maybe_unused]] const bool cleared = qtTexts.load(QString());
        }
    }
    return qtTexts.translate(context, sourceText, disambiguation, n);
}
