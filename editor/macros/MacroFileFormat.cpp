#include "MacroFileFormat.h"

#include <QTextCodec>
#include <cstring>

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

// A piece of a text, in bytes of pure ASCII or in decoded characters.
template <typename Char>
struct Piece {
    const Char* data = nullptr;
    int size = 0;

    ushort at(int i) const { return static_cast<ushort>(static_cast<unsigned char>(data[i])); }
    int indexOf(char wanted) const {
        for (int i = 0; i < size; ++i) {
            if (at(i) == static_cast<ushort>(wanted)) {
                return i;
            }
        }
        return -1;
    }
    Piece left(int count) const { return {data, count}; }
    Piece from(int position) const { return {data + position, size - position}; }
    bool is(const char* ascii) const {
        const int length = static_cast<int>(qstrlen(ascii));
        if (length != size) {
            return false;
        }
        for (int i = 0; i < size; ++i) {
            if (at(i) != static_cast<ushort>(ascii[i])) {
                return false;
            }
        }
        return true;
    }
    QString toString() const;
};

template <>
ushort Piece<QChar>::at(int i) const {
    return data[i].unicode();
}

template <>
int Piece<char>::indexOf(char wanted) const {
    const void* found = std::memchr(data, wanted, static_cast<size_t>(size));
    return found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - data);
}

// At most one step per line end.
template <typename Char>
int countLineEnds(Piece<Char> text) {
    int count = 0;
    for (int at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n')) {
        ++count;
        text = text.from(at + 1);
    }
    return count;
}

template <>
QString Piece<char>::toString() const {
    return QString::fromLatin1(data, size);  // ASCII: the same as decoding UTF-8
}

template <>
QString Piece<QChar>::toString() const {
    return QString(data, size);
}

// The lines of a text one at a time, without building a list: a line ends at LF or CR LF,
// and a text ending in a line end has no empty last line.
template <typename Char>
class LineReader {
public:
    LineReader(const Char* data, int size) : rest{data, size} {}

    bool next(Piece<Char>& line) {
        if (rest.size <= 0) {
            return false;
        }
        const int end = rest.indexOf('\n');
        line = rest.left(end < 0 ? rest.size : end);
        rest = end < 0 ? Piece<Char>{rest.data + rest.size, 0} : rest.from(end + 1);
        if (line.size > 0 && line.at(line.size - 1) == u'\r') {
            --line.size;
        }
        return true;
    }

    int stepsAtMost() const { return countLineEnds(rest) + 1; }

private:
    Piece<Char> rest;
};

}  // namespace

// Recordings repeat a handful of actions, key names and pauses thousands of times: equal
// short texts share one string instead of each step holding a copy of its own. The slots are
// fixed, so however many files share a pool its size stays the same.
class MacroTextPool {
public:
    // The actions are known in advance and held as literals, whose copies need no atomic
    // reference count: a step then costs one count, for its value, instead of two.
    MacroTextPool() {
        for (const QString& action :
             {QStringLiteral("KeyDown"), QStringLiteral("KeyUp"), QStringLiteral("LeftDown"),
              QStringLiteral("LeftUp"), QStringLiteral("RightDown"), QStringLiteral("RightUp"),
              QStringLiteral("Delay")}) {
            slotFor(action.constData(), action.size()) = action;
        }
    }

    template <typename Char>
    QString get(Piece<Char> text) {
        if (text.size == 0 || text.size > kLongest) {
            return text.toString();
        }
        QString& slot = slotFor(text.data, text.size);
        if (slot.size() == text.size) {
            const QChar* known = slot.constData();
            int i = 0;
            while (i < text.size && known[i].unicode() == text.at(i)) {
                ++i;
            }
            if (i == text.size) {
                return slot;
            }
        }
        // A collision keeps the slot's first text; the newcomer simply gets its own copy.
        QString copy = text.toString();
        if (slot.isNull()) {
            slot = copy;
        }
        return copy;
    }

private:
    template <typename Char>
    QString& slotFor(const Char* data, int size) {
        const Piece<Char> text{data, size};
        uint hash = 2166136261u;
        for (int i = 0; i < text.size; ++i) {
            hash = (hash ^ text.at(i)) * 16777619u;
        }
        return slots[hash % kSlots];
    }

    static constexpr int kLongest = 24;
    static constexpr uint kSlots = 509;
    QString slots[kSlots];
};

namespace {

// A step line is cut at its first space: the action before it, the value after it.
template <typename Char>
MacroStep parseStep(Piece<Char> line, MacroTextPool& texts) {
    const int space = line.indexOf(' ');
    if (space < 0) {
        return MacroStep{texts.get(line), QString()};
    }
    return MacroStep{texts.get(line.left(space)), texts.get(line.from(space + 1))};
}

// A key line is split at every "=", empty parts dropped; exactly two parts make a key and its
// value, and a later line of the same key wins. Only the three keys a macro uses are kept.
template <typename Char>
void readKey(Piece<Char> line, MacroScript& script) {
    Piece<Char> parts[2];
    int count = 0;
    for (Piece<Char> rest = line; rest.size > 0;) {
        const int end = rest.indexOf('=');
        const Piece<Char> part = rest.left(end < 0 ? rest.size : end);
        if (part.size > 0) {
            if (count == 2) {
                return;
            }
            parts[count++] = part;
        }
        rest = end < 0 ? Piece<Char>{rest.data + rest.size, 0} : rest.from(end + 1);
    }
    if (count != 2) {
        return;
    }
    if (parts[0].is("ScriptID")) {
        script.scriptId = parts[1].toString();
    } else if (parts[0].is("Repeats")) {
        script.repeats = parts[1].toString();
    } else if (parts[0].is("StopMode")) {
        script.stopMode = parts[1].toString();
    }
}

template <typename Char>
void parseLines(LineReader<Char> lines, const QString& fileName, MacroTextPool& texts,
                MacroScript& script) {
    Piece<Char> line;
    if (!lines.next(line)) {
        return;
    }

    // Without "[General]" on the first line the second line is taken for "[Script]".
    bool more = false;
    if (line.is(kGeneralSection)) {
        script.name = fileName.left(qMax(0, fileName.size() - 4));
        while ((more = lines.next(line))) {
            if (line.size == 0) {
                more = lines.next(line);
                break;
            }
            readKey(line, script);
        }
    } else {
        more = lines.next(line);
    }

    if (more && line.is(kScriptSection)) {
        script.steps.reserve(lines.stepsAtMost());
        while (lines.next(line)) {
            if (line.size != 0) {
                script.steps.append(parseStep(line, texts));
            }
        }
    }
}

bool isAscii(const char* data, int size) {
    unsigned char any = 0;
    for (int i = 0; i < size; ++i) {
        any |= static_cast<unsigned char>(data[i]);
    }
    return any < 0x80;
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
    return Reader().parse(content, fileName);
}

MacroFileFormat::Reader::Reader() : texts(std::make_unique<MacroTextPool>()) {}

MacroFileFormat::Reader::~Reader() = default;

MacroScript MacroFileFormat::Reader::parse(const QByteArray& content, const QString& fileName) {
    MacroScript script;
    script.fileName = fileName;
    const int skipped = content.startsWith(kByteOrderMark) ? 3 : 0;
    const char* bytes = content.constData() + skipped;
    const int size = content.size() - skipped;
    // Nearly every macro file is ASCII after its mark: read straight from the bytes, which
    // decode to the same characters. Anything else is decoded as a whole first.
    if (isAscii(bytes, size)) {
        parseLines(LineReader<char>(bytes, size), fileName, *texts, script);
    } else {
        const QString text = decode(content);
        parseLines(LineReader<QChar>(text.constData(), text.size()), fileName, *texts, script);
    }
    return script;
}
