#include "MacroFileFormat.h"

#include <QHash>
#include <QStringList>
#include <QTextCodec>
#include <QVector>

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

// The lines of a text one at a time, without building a list: a line ends at LF or CR LF,
// and a text ending in a line end has no empty last line.
class LineReader {
public:
    explicit LineReader(const QString& text) : text(text) {}

    bool next(QStringView& line) {
        if (position >= text.size()) {
            return false;
        }
        const int end = text.indexOf(QLatin1Char('\n'), position);
        const int stop = end < 0 ? text.size() : end;
        line = QStringView(text).mid(position, stop - position);
        position = end < 0 ? text.size() : end + 1;
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        return true;
    }

private:
    const QString& text;
    int position = 0;
};

// Recordings repeat a handful of actions and key names thousands of times: equal texts share
// one string instead of each step holding a copy of its own.
class TextPool {
public:
    QString get(QStringView text) {
        // Pauses are rarely equal twice in a row, and long texts are rare: not worth a look-up.
        if (text.isEmpty() || text.size() > kLongest || text.front().isDigit()) {
            return text.toString();
        }
        for (const QString& known : pool) {
            if (known == text) {
                return known;
            }
        }
        QString copy = text.toString();
        if (pool.size() < kCapacity) {
            pool.append(copy);
        }
        return copy;
    }

private:
    static constexpr int kLongest = 24;
    static constexpr int kCapacity = 48;
    QVector<QString> pool;
};

// A step line is cut at its first space: the action before it, the value after it.
MacroStep parseStep(QStringView line, TextPool& texts) {
    const int space = line.indexOf(QLatin1Char(' '));
    if (space < 0) {
        return MacroStep{texts.get(line), QString()};
    }
    return MacroStep{texts.get(line.left(space)), texts.get(line.mid(space + 1))};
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
    const QString text = decode(content);
    LineReader lines(text);
    QStringView line;
    if (!lines.next(line)) {
        return script;
    }

    // Without "[General]" on the first line the second line is taken for "[Script]".
    bool more = false;
    if (line == QLatin1String(kGeneralSection)) {
        script.name = fileName.left(qMax(0, fileName.size() - 4));
        QHash<QString, QString> keys;
        while ((more = lines.next(line))) {
            if (line.isEmpty()) {
                more = lines.next(line);
                break;
            }
            const QStringList parts = line.toString().split(QLatin1Char('='), Qt::SkipEmptyParts);
            if (parts.size() == 2) {
                keys.insert(parts.at(0), parts.at(1));
            }
        }
        script.scriptId = keys.value(QStringLiteral("ScriptID"));
        script.repeats = keys.value(QStringLiteral("Repeats"));
        script.stopMode = keys.value(QStringLiteral("StopMode"));
    } else {
        more = lines.next(line);
    }

    if (more && line == QLatin1String(kScriptSection)) {
        script.steps.reserve(text.count(QLatin1Char('\n')));
        TextPool texts;
        while (lines.next(line)) {
            if (!line.isEmpty()) {
                script.steps.append(parseStep(line, texts));
            }
        }
    }
    return script;
}
