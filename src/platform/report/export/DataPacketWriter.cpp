/*
 * Writes one SQLite table as an XML data packet: a field list, then one element a row with one
 * attribute a value. The field list stands first but depends on the values stored, so the same
 * SELECT is prepared three times: for the column names and declared types, for a pass that settles
 * each column's kind and width, and for writing the rows. The table must not change between these
 * passes. Output goes through QSaveFile, so an existing target is replaced only at the commit.
 */
#include "platform/report/export/DataPacketWriter.h"
#include "platform/stream/DurableSave.h"

#include "platform/report/export/ExportFile.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <vector>

namespace platform {

namespace {

// Kinds in widening order: a column takes the widest kind among its declared type and its values.
enum class Kind { None, Integer, Float, Text, Blob };

// One column of the table; kind and width are final only after the first pass. A column whose
// declaration decides nothing and that holds only NULLs stays at Kind::None.
struct Field {
    QString name;
    QString attrName;
    Kind kind = Kind::None;
    qsizetype width = 0; // longest text value in UTF-16 units
};

QString tr(const char* text) {
    return QCoreApplication::translate("DataPacketWriter", text);
}

// Follows the order of SQLite's affinity rules, so INT wins over whatever else a type contains:
// FLOATING POINT is Integer. Names that match nothing, such as DATE or DECIMAL, start as Float and
// widen to Text if a text value turns up.
Kind declaredKind(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Kind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Kind::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Kind::None; // no affinity: the values decide
    return Kind::Float;
}

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Escapes each UTF-16 unit that may not stand at its place in the name as _xHHHH_: "Unit Price"
// becomes Unit_x0020_Price, "2nd" becomes _x0032_nd since a digit may not come first, and "_x1"
// becomes _x005F_x1.
QString attributeName(const QString& name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool ok = i == 0 ? isNameStart(c) && c != QLatin1Char(':') : isNameChar(c);
        // "_x" would read as the start of an escape: escape its underscore too.
        const bool escapeUnderscore = c == QLatin1Char('_') && name.mid(i + 1, 1) == QLatin1String("x");
        if (ok && !escapeUnderscore)
            out += c;
        else
            out += QLatin1String("_x") +
                   QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper() +
                   QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("_x0020_") : out;
}

// XML 1.0 allows no control characters below U+0020 besides tab, line feed and carriage return,
// nor U+FFFE and U+FFFF. One unit replaces one unit, so a width measured on the raw text still
// holds.
QString xmlSafe(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar(0xFFFD);
    }
    return text;
}

// Gives the shortest digits that read back as the same double, with a decimal point in any locale:
// 0.1 stays 0.1 without a tail of digits.
QString floatText(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

const char* fieldType(Kind kind) {
    switch (kind) {
    case Kind::Integer:
        return "i8";
    case Kind::Float:
        return "r8";
    case Kind::Blob:
        return "bin.hex";
    case Kind::Text:
    case Kind::None:
        break;
    }
    return "string.uni";
}

} // namespace

QString DataPacketWriter::prefixedFileName(const QString& chosen, const QString& prefix) {
    const QFileInfo info(chosen);
    return QDir(info.path()).filePath(prefix + info.fileName());
}

bool DataPacketWriter::writeTable(SqliteConnection& db, const QString& table, const QString& fileName,
                                  QString* error, const ExportProgress& progress) {
    // Lets the code below assign *error without testing for a null pointer.
    QString dummy;
    if (!error)
        error = &dummy;
    try {
        QString tableName;
        // SQLite compares table names without regard to ASCII case, so the lookup ignores case too
        // and goes on with the stored spelling.
        for (const QString& t : db.tableNames()) {
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                tableName = t;
        }
        if (tableName.isEmpty()) {
            *error = tr("The table %1 does not exist.").arg(table);
            return false;
        }
        const QString quoted = SqliteConnection::quoteIdentifier(tableName);

        // The columns and their declared types come from the statement itself, so that no pragma is
        // needed (a connection that may only read refuses some).
        const QString select = QStringLiteral("SELECT * FROM %1").arg(quoted);
        std::vector<Field> fields;
        {
            // Prepared but never stepped: names and declared types are known before a row is read,
            // so an empty table still gets its fields.
            SqliteStatement info = db.prepare(select);
            for (int i = 0; i < info.columnCount(); ++i) {
                Field f;
                f.name = info.columnName(i);
                f.attrName = attributeName(f.name);
                f.kind = declaredKind(info.columnDeclaredType(i));
                fields.push_back(f);
            }
        }

        // First pass: widen the kinds to the values stored and find the longest texts.
        qint64 rows = 0;
        {
            SqliteStatement st = db.prepare(select);
            while (st.step()) {
                ++rows;
                for (int i = 0; i < int(fields.size()); ++i) {
                    Field& f = fields[std::size_t(i)];
                    Kind k = Kind::None;
                    switch (st.columnType(i)) {
                    case SqliteType::Integer:
                        k = Kind::Integer;
                        break;
                    case SqliteType::Float:
                        k = Kind::Float;
                        break;
                    case SqliteType::Text:
                        k = Kind::Text;
                        f.width = std::max(f.width, st.columnText(i).size());
                        break;
                    case SqliteType::Blob:
                        k = Kind::Blob;
                        break;
                    case SqliteType::Null:
                        break;
                    }
                    if (f.kind == Kind::Text && (k == Kind::Integer || k == Kind::Float))
                        f.width = std::max(f.width, st.columnText(i).size());
                    // The kind only ever widens. An INTEGER column holding 1, 2.5 and 'n/a' goes
                    // from Integer to Float to Text; a NULL gives None, the lowest, and changes
                    // nothing.
                    f.kind = std::max(f.kind, k);
                }
            }
        }

        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
            return false;
        }
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        xml.writeStartElement(QStringLiteral("DATAPACKET"));
        xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
        xml.writeStartElement(QStringLiteral("METADATA"));
        xml.writeStartElement(QStringLiteral("FIELDS"));
        for (const Field& f : fields) {
            xml.writeEmptyElement(QStringLiteral("FIELD"));
            xml.writeAttribute(QStringLiteral("attrname"), f.attrName);
            if (f.attrName != f.name)
                xml.writeAttribute(QStringLiteral("fieldname"), xmlSafe(f.name));
            xml.writeAttribute(QStringLiteral("fieldtype"), QString::fromLatin1(fieldType(f.kind)));
            // Two bytes a UTF-16 unit and at least one unit: a longest text of 10 units gives 20,
            // a column without any text gives 2.
            if (f.kind == Kind::Text || f.kind == Kind::None)
                xml.writeAttribute(QStringLiteral("WIDTH"),
                                   QString::number(std::max<qsizetype>(1, f.width) * 2));
            if (f.kind == Kind::Blob)
                xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
        }
        xml.writeEndElement(); // FIELDS
        xml.writeEmptyElement(QStringLiteral("PARAMS"));
        xml.writeEndElement(); // METADATA
        xml.writeStartElement(QStringLiteral("ROWDATA"));

        SqliteStatement st = db.prepare(select);
        qint64 done = 0;
        while (st.step()) {
            xml.writeEmptyElement(QStringLiteral("ROW"));
            for (int i = 0; i < int(fields.size()); ++i) {
                const Field& f = fields[std::size_t(i)];
                const SqliteType type = st.columnType(i);
                // A NULL shows as a missing attribute, which keeps it apart from an empty text,
                // written as an empty attribute.
                if (type == SqliteType::Null)
                    continue;
                QString value;
                switch (f.kind) {
                case Kind::Integer:
                    // After the widening, a column left as Integer holds nothing but integers and
                    // NULLs, so no fraction is cut off here.
                    value = QString::number(st.columnInt64(i));
                    break;
                case Kind::Float:
                    // An integer in a Float column does not pass through a double, which would
                    // round 9007199254740993 to 9007199254740992.
                    value = type == SqliteType::Integer ? QString::number(st.columnInt64(i))
                                                        : floatText(st.columnDouble(i));
                    break;
                case Kind::Blob:
                    value = QString::fromLatin1(st.columnValue(i).toByteArray().toBase64());
                    break;
                case Kind::Text:
                case Kind::None:
                    value =
                        type == SqliteType::Float ? floatText(st.columnDouble(i)) : xmlSafe(st.columnText(i));
                    break;
                }
                xml.writeAttribute(f.attrName, value);
            }
            // Asks after every 1024 rows whether to go on; done is counted only when there is a
            // callback. 3000 rows give calls at 1024 and 2048, then the one after the commit,
            // whose answer is ignored.
            if (progress && (++done & 1023) == 0 && !progress(done, rows)) {
                file.cancelWriting();
                *error = ExportFile::cancelledMessage();
                return false;
            }
        }
        xml.writeEndElement(); // ROWDATA
        xml.writeEndElement(); // DATAPACKET
        xml.writeEndDocument();
        // The writer's error is tested first so that a document with a failed write is not
        // committed.
        if (xml.hasError() || !platform::commitDurably(file)) {
            *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
            return false;
        }
        if (progress)
            progress(rows, rows);
        return true;
    } catch (const SqliteError& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace platform
