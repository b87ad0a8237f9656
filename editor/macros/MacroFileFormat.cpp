#include "MacroFileFormat.h"

#include <QHash>
#include <QStringList>
#include <QTextCodec>

namespace {

const char kGeneralSection[] = "[General]";
const char kScriptSection[] = "[Script]";
const char kLineEnd[] = "\r\n";
const char kByteOrderMark[] = "\xEF\xBB\xBF";
const int kUtf8Mib = 106;  // IANA number of UTF-8

// Exactly one leading byte-order mark is skipped; any further one is text.
QString decode(const QByteArray& content) {
    const int skipped = content.startsWith(kByteOrderMark) ? 3 : 0;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForMib(kUtf8Mib)->toUnicode(content.constData() + skipped,
                                                        content.size() - skipped, &state);
}

// A line ends at LF or CR LF; a text ending in a line end has no empty last line.
QStringList splitLines(const QByteArray& content) {
    const QString text = decode(content);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

// A step line is cut at its first space: the action before it, the value after it.
MacroStep parseStep(const QString& line) {
    const int space = line.indexOf(QLatin1Char(' '));
    if (space < 0) {
        return MacroStep{line, QString()};
    }
    return MacroStep{line.left(space), line.mid(space + 1)};
}

}  // namespace

QByteArray MacroFileFormat::serialize(const MacroScript& script) {
    QString text;
    const auto addLine = [&text](const QString& line) {
        text += line;
        text += QLatin1String(kLineEnd);
    };
    addLine(QLatin1String(kGeneralSection));
    addLine(QStringLiteral("Name=") + script.name);
    addLine(QStringLiteral("ScriptID=") + script.scriptId);
    addLine(QStringLiteral("Repeats=") + script.repeats);
    addLine(QStringLiteral("StopMode=") + script.stopMode);
    addLine(QString());
    addLine(QLatin1String(kScriptSection));
    for (const MacroStep& step : script.steps) {
        addLine(step.value.isEmpty() ? step.action : step.action + QLatin1Char(' ') + step.value);
    }
    return QByteArray(kByteOrderMark) + text.toUtf8();
}

MacroScript MacroFileFormat::parse(const QByteArray& content, const QString& fileName) {
    MacroScript script;
    script.fileName = fileName;
    const QStringList lines = splitLines(content);

    // Without "[General]" on the first line the second line is taken for "[Script]".
    int next = 1;
    if (!lines.isEmpty() && lines.first() == QLatin1String(kGeneralSection)) {
        script.name = fileName.left(qMax(0, fileName.size() - 4));
        QHash<QString, QString> keys;
        while (next < lines.size()) {
            const QString& line = lines.at(next++);
            if (line.isEmpty()) {
                break;
            }
            const QStringList parts = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
            if (parts.size() == 2) {
                keys.insert(parts.at(0), parts.at(1));
            }
        }
        script.scriptId = keys.value(QStringLiteral("ScriptID"));
        script.repeats = keys.value(QStringLiteral("Repeats"));
        script.stopMode = keys.value(QStringLiteral("StopMode"));
    }

    if (next < lines.size() && lines.at(next) == QLatin1String(kScriptSection)) {
        for (int i = next + 1; i < lines.size(); ++i) {
            if (!lines.at(i).isEmpty()) {
                script.steps.append(parseStep(lines.at(i)));
            }
        }
    }
    return script;
}
