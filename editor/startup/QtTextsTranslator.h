// The editor's translator, which also speaks for Qt: what the editor's own translation file
// does not hold (the standard buttons' "OK" and "Cancel", ...) comes from Qt's translation of
// the same language, so a message box reads 确定 and 取消 beside the editor's Chinese texts.
#pragma once

#include <QString>
#include <QTranslator>

class QtTextsTranslator : public QTranslator {
public:
    explicit QtTextsTranslator(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

private:
    // Follows the language of whatever file was loaded last; loaded on first use.
    mutable QTranslator qtTexts;
    mutable QString qtTextsLanguage;
};
