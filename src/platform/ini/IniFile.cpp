/*
 * Reads and edits ini text while keeping the lines it does not touch, comments and blanks
 * included. Each call loads the whole file into a Document, looks up or changes lines there and,
 * when it edits, writes the whole Document back. Nothing but the path is held between calls, so
 * each read sees the file as it is on disk at that moment. Section and key names are compared
 * without regard to case, and lookups take the first match.
 */
#include "platform/ini/IniFile.h"
#include "platform/stream/DurableSave.h"

#include "platform/text/Conversions.h"
#include "platform/text/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Saving writes only text; key and value serve lookups, so an edit has to update text as well.
struct Line {
    QString text; // the line as read (or as made for a new entry)
    QString key;  // empty for comments, blank lines and other text
    QString value;
};

// When header is true, lines[0] is the header line itself, and the entries start at index 1.
struct Section {
    QString name; // empty for the lines before the first section header
    bool header = false;
    std::vector<Line> lines;
};

struct Document {
    std::vector<Section> sections;
    TextEncoding encoding = TextEncoding::Cp1252;
    // Counts only while encoding is Cp1252. A missing or empty file leaves it true, so new files
    // are written as UTF-8.
    bool utf8 = true;
    bool unreadable = false; // the file exists but could not be read: never write over it

    // Testing header keeps an empty name from matching the lines before the first section. With
    // duplicate sections, the first one is returned.
    Section* find(const QString& name) {
        for (auto& s : sections)
            if (s.header && s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
    const Section* find(const QString& name) const { return const_cast<Document*>(this)->find(name); }
};

bool parseHeader(const QString& trimmed, QString& name) {
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    // For "[Main] x" close is 5, so four characters from index 1 give "Main"; the rest stays only
    // in the raw line.
    name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

Document load(const QString& path) {
    Document doc;
    // This headerless section gives sections.back() a target for lines that come before any
    // header.
    doc.sections.push_back(Section{});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is simply an empty document that may be saved; one that exists but does
        // not open is marked so that save() refuses to replace it.
        doc.unreadable = file.exists();
        return doc;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    doc.encoding = detectTextEncoding(bytes);
    if (doc.encoding != TextEncoding::Cp1252) {
        text = decodeText(bytes);
        doc.utf8 = false;
    } else {
        // Valid UTF-8 is tried first, because Cp1252 decoding would also accept such bytes and
        // garble them. A lone E9 byte followed by a line break is invalid UTF-8, so that file is
        // read as Cp1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            text = decodeCp1252(bytes);
            doc.utf8 = false;
        }
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Splitting "a=1\r\n" leaves an empty last piece. Keeping it would add one blank line to
        // the file on every save.
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the end of the last line
        const QString trimmed = raw.trimmed();
        QString name;
        if (parseHeader(trimmed, name)) {
            Section s;
            s.name = name;
            s.header = true;
            s.lines.push_back(Line{raw, QString(), QString()});
            doc.sections.push_back(std::move(s));
            continue;
        }
        Line line{raw, QString(), QString()};
        // The first '=' splits the line, so "url=a=b" gives key "url" and value "a=b". A line
        // starting with '=' has no key and is kept as plain text.
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';')) &&
            !trimmed.startsWith(QLatin1Char('#')) && eq > 0) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        doc.sections.back().lines.push_back(std::move(line));
    }
    return doc;
}

// Every line ends in CR LF afterwards, whatever it had before. The encoding found by load() is
// kept, except that a Cp1252 file whose new text does not fit that set turns into UTF-8 as a
// whole.
void save(const QString& path, const Document& doc) {
    if (doc.unreadable)
        throw IniError(QStringLiteral("Unable to write to %1").arg(path));
    QString text;
    for (const auto& s : doc.sections)
        for (const auto& l : s.lines)
            text += l.text + QStringLiteral("\r\n");
    QByteArray bytes;
    if (doc.encoding != TextEncoding::Cp1252)
        bytes = encodeText(text, doc.encoding);
    else if (doc.utf8 || !canEncodeCp1252(text))
        bytes = text.toUtf8();
    else
        bytes = encodeCp1252(text);
    // QSaveFile writes to a temporary file, so a failed open or short write stops before the
    // commit and leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !platform::commitDurably(file))
        throw IniError(QStringLiteral("Unable to write to %1").arg(path));
}

// The pointer goes into s.lines and is invalid once a line is inserted or erased.
Line* findKey(Section& s, const QString& key) {
    for (auto& l : s.lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString trimmedKey(const QString& key) {
    return key.trimmed();
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    Document doc = load(path_);
    Section* s = doc.find(section.trimmed());
    if (!s)
        return def;
    const Line* l = findKey(*s, trimmedKey(key));
    // A key present without a value, as in "Name=", returns the empty string, not def.
    return l ? l->value : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    QString text = readString(section, key);
    // "0x1F" is passed on as "$1F"; a bare "0x" is too short and goes through unchanged.
    if (text.size() > 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')))
        text = QLatin1Char('$') + text.mid(2);
    return StrToIntDef(text, def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any nonzero number reads as true, so 5 and -1 do as well.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = section.trimmed();
    const QString keyName = trimmedKey(key);
    // An '=' in the key or a ']' in the section name would end the name early when the line is
    // read back.
    if (sectionName.isEmpty() || keyName.isEmpty() || keyName.contains(QLatin1Char('=')) ||
        sectionName.contains(QLatin1Char(']')))
        throw IniError(QStringLiteral("Unable to write to %1").arg(path_));
    // A value is one line; line breaks would turn into other keys.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Document doc = load(path_);
    Section* s = doc.find(sectionName);
    if (!s) {
        Section fresh;
        fresh.name = sectionName;
        fresh.header = true;
        fresh.lines.push_back(Line{QLatin1Char('[') + sectionName + QLatin1Char(']'), QString(), QString()});
        doc.sections.push_back(std::move(fresh));
        // Taken after push_back, which may move the sections and leave earlier pointers dangling.
        s = &doc.sections.back();
    }
    // The spelling already in the file wins: writing 2 to "NAME" over "Name = 1" gives "Name=2".
    const QString text = (findKey(*s, keyName) ? findKey(*s, keyName)->key : keyName) + QLatin1Char('=') + v;
    if (Line* l = findKey(*s, keyName)) {
        l->text = text;
        l->value = v.trimmed();
    } else {
        // After the section's last entry, before any blank lines that end it.
        auto pos = s->lines.end();
        // Stopping at begin() + 1 keeps the new entry below the header even when the section holds
        // only blank lines.
        while (pos != s->lines.begin() + 1 && std::prev(pos)->text.trimmed().isEmpty())
            --pos;
        s->lines.insert(pos, Line{text, keyName, v.trimmed()});
    }
    save(path_, doc);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes every section of that name with its comments. The file is rewritten only if one was
// found, so erasing from a missing file does not create it.
void IniFile::eraseSection(const QString& section) {
    Document doc = load(path_);
    const auto before = doc.sections.size();
    std::erase_if(doc.sections, [&](const Section& s) {
        return s.header && s.name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (doc.sections.size() != before)
        save(path_, doc);
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    Document doc = load(path_);
    Section* s = doc.find(section.trimmed());
    if (!s)
        return;
    const auto before = s->lines.size();
    // Duplicates of the key go too; otherwise the next one would become the value that reads
    // return.
    std::erase_if(s->lines, [&](const Line& l) {
        return !l.key.isEmpty() && l.key.compare(trimmedKey(key), Qt::CaseInsensitive) == 0;
    });
    if (s->lines.size() != before)
        save(path_, doc);
}

QStringList IniFile::sections() const {
    QStringList out;
    // Binding to a member of the temporary Document keeps all of it alive until the loop ends.
    for (const auto& s : load(path_).sections)
        if (s.header && !out.contains(s.name, Qt::CaseInsensitive))
            out << s.name;
    return out;
}

// Lists keys in file order, each once in its first spelling, from the first section of that name.
QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    const Document doc = load(path_);
    if (const Section* s = doc.find(section.trimmed()))
        for (const auto& l : s->lines)
            if (!l.key.isEmpty() && !out.contains(l.key, Qt::CaseInsensitive))
                out << l.key;
    return out;
}

bool IniFile::sectionExists(const QString& section) const {
    return load(path_).find(section.trimmed()) != nullptr;
}

// True also for a key with an empty value, which readString alone cannot tell from a missing key
// when def is empty.
bool IniFile::valueExists(const QString& section, const QString& key) const {
    Document doc = load(path_);
    Section* s = doc.find(section.trimmed());
    return s && findKey(*s, trimmedKey(key));
}

} // namespace platform
