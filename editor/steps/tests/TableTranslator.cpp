#include "TableTranslator.h"

#include <utility>

TableTranslator::TableTranslator(QHash<Key, QString> translations)
    : translations(std::move(translations)) {}

QString TableTranslator::translate(const char* context, const char* sourceText, const char*,
                                   int) const {
    // A null result means "not translated here", so Qt falls back to the source text.
    return translations.value({QString::fromUtf8(context), QString::fromUtf8(sourceText)},
                              QString());
}
