/*
 * Turns a report or a single component into XML text and builds it again from such text. Writing
 * walks the component tree recursively and leaves out values equal to those of a default object of
 * the same class; reading creates components through the object registry, checks names and
 * nesting, and sets each property by its meta-object. valueToText and textToValue are the two
 * halves of one text form and must be changed together. Attributes and elements that reading does
 * not recognise are stored on their component and written back. Errors found while reading are
 * thrown as ReportError with the line number.
 */
#include "platform/report/model/TemplateStream.h"

#include "platform/report/model/Band.h"
#include "platform/report/model/BasePage.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportView.h"

#include <QColor>
#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cctype>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

const QLatin1String kRoot("Report");
const QLatin1String kBinary("Binary");
const QLatin1String kProperty("Property");
const QLatin1String kName("Name");
const QLatin1String kVersion("Version");
// Compared as text with the root's Version attribute; a root without that attribute is accepted.
const QLatin1String kFormatVersion("1");

// --- property values as text -------------------------------------------------------------------

QString doubleToText(double v) {
    // The shortest text that reads back to the same double, never in the C locale's format.
    char buf[64];
    // to_chars writes no terminating zero, so the length is taken from the returned pointer. The
    // buffer is ample: the shortest form of a double needs about 24 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// An invalid colour means no colour and reads back as such. Opaque red gives #FF0000, half
// transparent red #80FF0000; a valid colour with alpha 0 keeps its eight digits and so stays
// distinct from None.
QString colorToText(const QColor& c) {
    if (!c.isValid())
        return QStringLiteral("None");
    return c.alpha() == 255 ? c.name(QColor::HexRgb).toUpper() : c.name(QColor::HexArgb).toUpper();
}

QString valueToText(const QMetaProperty& p, const QVariant& v) {
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        const int value = v.toInt();
        // Set flags are joined by "|"; no flags give an empty text, which textToValue takes as 0.
        if (e.isFlag())
            return QString::fromLatin1(e.valueToKeys(value));
        const char* key = e.valueToKey(value);
        return key ? QString::fromLatin1(key) : QString::number(value);
    }
    switch (p.userType()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
        return QString::number(v.toInt());
    case QMetaType::Double:
        return doubleToText(v.toDouble());
    case QMetaType::QColor:
        return colorToText(v.value<QColor>());
    case QMetaType::QStringList:
        // QXmlStreamWriter writes a line feed inside an attribute as a character reference, so the
        // separators are not turned into spaces when the XML is parsed.
        return v.toStringList().join(QLatin1Char('\n'));
    default:
        return v.toString();
    }
}

// Failure is reported through error, not through the returned value. On success error is left
// untouched, so the caller must pass it in empty.
QVariant textToValue(const QMetaProperty& p, const QString& text, QString* error) {
    const auto bad = [&](const char* what) {
        *error = QStringLiteral("bad value \"%1\" for %2 (%3 expected)")
                     .arg(text.left(40), QString::fromLatin1(p.name()), QString::fromLatin1(what));
        return QVariant();
    };
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        bool ok = false;
        int value = 0;
        if (e.isFlag()) {
            // An empty text names no key for keysToValue to look up, so the empty flag set is
            // handled apart.
            value = text.isEmpty() ? 0 : e.keysToValue(text.toLatin1().constData(), &ok);
            if (text.isEmpty())
                ok = true;
        } else {
            value = e.keyToValue(text.toLatin1().constData(), &ok);
        }
        if (!ok)
            return bad(e.isFlag() ? "names joined by |" : "a name of the list");
        // The number is converted to the enum's own type, the type the property is declared with.
        QVariant v(value);
        v.convert(p.metaType());
        return v;
    }
    switch (p.userType()) {
    case QMetaType::Bool:
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            return false;
        return bad("True or False");
    case QMetaType::Int: {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        return ok ? QVariant(v) : bad("an integer");
    }
    case QMetaType::Double: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok); // always with a period, whatever the locale
        return ok && std::isfinite(v) ? QVariant(v) : bad("a number");
    }
    case QMetaType::QColor: {
        if (text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
            return QVariant::fromValue(QColor());
        const QColor c = QColor::fromString(text);
        // QColor also understands names such as "red"; the test for "#" limits templates to the
        // numeric form. Eight digits are read as alpha first.
        return c.isValid() && text.startsWith(QLatin1Char('#')) ? QVariant::fromValue(c)
                                                                : bad("#RRGGBB or None");
    }
    case QMetaType::QStringList:
        // Splitting an empty text would give a list with one empty string instead of an empty
        // list.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    case QMetaType::QString:
        return text;
    default:
        return bad("a supported type");
    }
}

// The stored properties of a component, in declaration order, Name first (it is the first
// property declared by ReportComponent).
QList<QMetaProperty> storedProperties(const QMetaObject* mo) {
    QList<QMetaProperty> out;
    // Starting at ReportComponent's own offset leaves out QObject's objectName. Properties
    // declared with STORED false, such as Connected of SqliteDatabase, are dropped by the test
    // below, so they are neither written nor accepted as properties when read.
    for (int i = ReportComponent::staticMetaObject.propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.isStored() && p.isWritable() && p.isReadable())
            out << p;
    }
    return out;
}

// The stored properties of a class with their attribute names, worked out once per class (and
// thread): writing a template visits them for every component.
struct StoredProperty {
    QMetaProperty property;
    QString attribute;
    bool isName;
};
const QList<StoredProperty>& storedPropertiesCached(const QMetaObject* mo) {
    thread_local QHash<const QMetaObject*, QList<StoredProperty>> cache;
    auto it = cache.find(mo);
    if (it == cache.end()) {
        QList<StoredProperty> list;
        for (const QMetaProperty& p : storedProperties(mo))
            list.append({p, QString::fromLatin1(p.name()), qstrcmp(p.name(), "Name") == 0});
        it = cache.insert(mo, list);
    }
    // Inserting another class may move the entries of the hash, so a caller must be done with this
    // list before it asks for the next. writeComponentElement finishes its property loop before it
    // goes on to the children.
    return *it;
}

QString toHex(const QByteArray& data) {
    return QString::fromLatin1(data.toHex().toUpper());
}

// White space may stand anywhere, so "0A 1F" gives two bytes and an empty text gives none. An odd
// number of digits, as in "ABC", is an error.
QByteArray fromHex(const QString& text, bool* ok) {
    QByteArray compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        // QByteArray::fromHex skips characters that are not hex digits without telling, so they
        // are caught here. Characters beyond ASCII are replaced by 'x', which is no hex digit,
        // because isxdigit is defined only for the range of unsigned char.
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x')) {
            *ok = false;
            return {};
        }
        compact.append(c.toLatin1());
    }
    if (compact.size() % 2) {
        *ok = false;
        return {};
    }
    *ok = true;
    return QByteArray::fromHex(compact);
}

// --- writing -----------------------------------------------------------------------------------

// XML 1.0 cannot carry control characters other than tab, line feed and carriage return, nor
// unpaired surrogates (not even as character references). They become U+FFFD, so that what is
// written always loads again.
QString xmlSafe(const QString& text) {
    // Stays null until the first bad character, so a clean text is returned without being rebuilt.
    // For "A", U+0001, "B" the copy starts at index 1 with "A", then takes U+FFFD and "B".
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool control = c < 0x20 && c != 0x9 && c != 0xA && c != 0xD;
        const bool nonChar = c == 0xFFFE || c == 0xFFFF;
        bool bad = control || nonChar;
        // Both halves of a valid pair are passed on together and the index moves past the second;
        // seen alone in the next round, that half would be replaced as unpaired.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                if (!out.isNull())
                    out += text[i];
                ++i;
                if (!out.isNull())
                    out += text[i];
                continue;
            }
            bad = true;
        } else if (QChar::isLowSurrogate(c)) {
            bad = true;
        }
        // The test is for null and not for empty: with a bad character at index 0, left(0) is
        // empty but no longer null, and copying has begun.
        if (bad && out.isNull())
            out = text.left(i);
        if (!out.isNull())
            out += bad ? QChar(0xFFFD) : text[i];
    }
    return out.isNull() ? text : out;
}

void writeNode(QXmlStreamWriter& w, const XmlNode& n) {
    w.writeStartElement(n.name);
    for (const auto& a : n.attributes)
        w.writeAttribute(a.first, a.second);
    // The node holds its text as one string without its place among the children, so the text is
    // written before them.
    if (!n.text.isEmpty())
        w.writeCharacters(n.text);
    for (const XmlNode& c : n.children)
        writeNode(w, c);
    w.writeEndElement();
}

// Gives the object whose values count as defaults. The Report is made once, at first use, and
// shared by later calls, so it must not be changed.
const ReportComponent* prototypeOf(const ReportComponent& c) {
    if (qobject_cast<const Report*>(&c)) {
        static Report defaults;
        return &defaults;
    }
    return objectRegistry().prototype(c.className());
}

void writeComponentElement(QXmlStreamWriter& w, const ReportComponent& c, bool withDefaults, bool root) {
    w.writeStartElement(root ? QString(kRoot) : c.className());
    if (root)
        w.writeAttribute(kVersion, kFormatVersion);
    // Without a prototype every stored property is written, whatever its value.
    const ReportComponent* proto = withDefaults ? nullptr : prototypeOf(c);
    for (const StoredProperty& sp : storedPropertiesCached(c.metaObject())) {
        const QMetaProperty& p = sp.property;
        if (sp.isName && root)
            continue; // the report's own name belongs to its owner, not to the template
        const QVariant value = p.read(&c);
        if (sp.isName) {
            // Written even when it equals the prototype's, since the reader takes an element
            // without a Name for an unknown one.
            w.writeAttribute(kName, value.toString()); // an identifier
            continue;
        }
        // A value left out is restored by the constructor when the component is created again.
        // With a prototype whose Curve is 0, a ShapeView with Curve 5 gets Curve="5" and one with
        // 0 gets no such attribute. Changing a class's default therefore changes what existing
        // templates mean.
        if (proto && p.read(proto) == value)
            continue;
        w.writeAttribute(sp.attribute, xmlSafe(valueToText(p, value)));
    }
    // These must follow directly on the properties: QXmlStreamWriter can add attributes only until
    // the element gets content.
    for (const auto& a : c.unknownAttributes())
        w.writeAttribute(a.first, xmlSafe(a.second));
    for (const QString& name : c.binaryPropertyNames()) {
        const QByteArray data = c.writeBinaryProperty(name);
        // Null means there is nothing to store; an array that is empty but not null still writes
        // its element.
        if (data.isNull())
            continue;
        w.writeStartElement(kBinary);
        w.writeAttribute(kProperty, name);
        w.writeCharacters(toHex(data));
        w.writeEndElement();
    }
    // The order of the children is the order in which reading attaches them again.
    for (const ReportComponent* child : c.childComponents())
        writeComponentElement(w, *child, withDefaults, false);
    for (const XmlNode& n : c.unknownElements())
        writeNode(w, n);
    w.writeEndElement();
}

QByteArray writeDocument(const ReportComponent& c, bool withDefaults, bool root) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The line breaks and indents this adds are skipped by Reader::next() and, in hex text, by
    // fromHex.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    writeComponentElement(w, c, withDefaults, root);
    w.writeEndDocument();
    if (w.hasError())
        throw ReportError(QStringLiteral("The report cannot be written as a template"));
    return out;
}

// --- reading -----------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_xml(xml) {}

    // Being noreturn, it can end a switch case without a break.
    [[noreturn]] void fail(const QString& message) {
        throw ReportError(
            QStringLiteral("Template error at line %1: %2").arg(m_xml.lineNumber()).arg(message));
    }

    // Moves to the next start element, end element or end of document; refuses DTDs and text.
    QXmlStreamReader::TokenType next() {
        for (;;) {
            const auto t = m_xml.readNext();
            switch (t) {
            case QXmlStreamReader::Invalid:
                fail(m_xml.errorString());
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("document type declarations are not allowed"));
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().left(40).toString()));
                continue;
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
                return t;
            default:
                continue; // the XML declaration, comments, processing instructions
            }
        }
    }

    // Leaves the reader on the root element, whose name and attributes the caller then checks.
    void startDocument() {
        if (next() != QXmlStreamReader::StartElement)
            fail(QStringLiteral("the template is empty"));
    }

    // To be called once the root's end element has been read; comments and white space may still
    // follow it.
    void endDocument() {
        if (next() != QXmlStreamReader::EndDocument)
            fail(QStringLiteral("content after the end of the template"));
    }

    // The current element (a start element) is read to its end as a kept node.
    XmlNode readUnknown(int depth) {
        // Each level of nesting is a recursive call, so the limit also bounds the use of the
        // stack.
        if (depth > TemplateStream::maxDepth)
            fail(QStringLiteral("the template nests too deeply"));
        XmlNode n;
        n.name = m_xml.name().toString();
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            n.attributes << qMakePair(a.qualifiedName().toString(), a.value().toString());
        for (;;) {
            // Reads tokens directly because next() would refuse the text that is to be kept here.
            const auto t = m_xml.readNext();
            switch (t) {
            case QXmlStreamReader::Invalid:
                fail(m_xml.errorString());
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("document type declarations are not allowed"));
            case QXmlStreamReader::Characters:
                // Text of white space alone is dropped; otherwise the indents of each written
                // template would be gathered as content at the next reading.
                if (!m_xml.isWhitespace())
                    n.text += m_xml.text();
                break;
            case QXmlStreamReader::StartElement:
                // The call consumes the child's end element, so the next end element seen in this
                // loop is this node's own.
                n.children << readUnknown(depth + 1);
                break;
            case QXmlStreamReader::EndElement:
                return n;
            case QXmlStreamReader::EndDocument:
                fail(QStringLiteral("the template ends early"));
            default:
                break;
            }
        }
    }

    QString readBinaryText() {
        QString text;
        for (;;) {
            const auto t = m_xml.readNext();
            switch (t) {
            case QXmlStreamReader::Invalid:
                fail(m_xml.errorString());
            case QXmlStreamReader::Characters:
                // The parser may deliver one text in several pieces, so they are joined until the
                // end element. White space stays in and is left to fromHex.
                text += m_xml.text();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            case QXmlStreamReader::StartElement:
                fail(QStringLiteral("a binary property holds only hex text"));
            case QXmlStreamReader::EndDocument:
                fail(QStringLiteral("the template ends early"));
            default:
                break;
            }
        }
    }

    // Says which kind of object may stand in which parent: pages in a report, data objects and
    // views on a data page, bands and views on other pages, and views in bands and in views.
    // Another parent, such as a SqliteDatabase, takes no children.
    static bool fits(const ReportComponent& parent, const ObjectClassInfo& child) {
        using K = ObjectClassInfo::Kind;
        if (qobject_cast<const Report*>(&parent))
            return child.kind == K::Page;
        if (child.kind == K::Page)
            return false;
        // Tested before BasePage, so that a data page never takes bands, even where it is a
        // BasePage as well.
        if (qobject_cast<const DataPage*>(&parent))
            return child.kind == K::Data || child.kind == K::View;
        if (qobject_cast<const BasePage*>(&parent))
            return child.kind == K::Band || child.kind == K::View;
        if (qobject_cast<const Band*>(&parent) || qobject_cast<const ReportView*>(&parent))
            return child.kind == K::View;
        return false;
    }

    // Sets the attributes of the current element on c (its Name apart), then reads its content.
    void readBody(ReportComponent& c, bool root, int depth) {
        if (depth > TemplateStream::maxDepth)
            fail(QStringLiteral("the template nests too deeply"));
        const QList<QMetaProperty> props = storedProperties(c.metaObject());
        const QXmlStreamAttributes attrs = m_xml.attributes();
        // Properties are set in the order of the document, not of their declaration, so a setter
        // cannot count on another property having been set before it.
        for (const QXmlStreamAttribute& a : attrs) {
            const QString an = a.qualifiedName().toString();
            // readComponentElement has already checked and set this name.
            if (an == kName && !root)
                continue;
            if (an == kName) { // see writeComponentElement
                // The report keeps the name it has; the one in the template is stored as an
                // unknown attribute and so written back.
                c.unknownAttributes() << qMakePair(an, a.value().toString());
                continue;
            }
            if (root && an == kVersion) {
                if (a.value() != kFormatVersion)
                    fail(QStringLiteral("template format version %1 is not supported")
                             .arg(a.value().toString()));
                continue;
            }
            const QMetaProperty* prop = nullptr;
            for (const QMetaProperty& p : props)
                if (an == QLatin1String(p.name()))
                    prop = &p;
            // Names are matched with regard to case: "curve" does not set Curve but is kept as an
            // unknown attribute.
            if (!prop) {
                c.unknownAttributes() << qMakePair(an, a.value().toString());
                continue;
            }
            QString error;
            const QVariant v = textToValue(*prop, a.value().toString(), &error);
            // The text decides, not the value: an invalid QColor is a proper result for "None".
            if (!error.isEmpty())
                fail(QStringLiteral("%1: %2").arg(c.name().isEmpty() ? c.className() : c.name(), error));
            bool written = false;
            // A setter may refuse a value by throwing; the catch adds the line number to its
            // message.
            try {
                written = prop->write(&c, v);
            } catch (const std::exception& e) {
                fail(QString::fromUtf8(e.what()));
            }
            if (!written)
                fail(QStringLiteral("%1: %2 cannot be set").arg(c.name(), an));
        }
        for (;;) {
            const auto t = next();
            if (t == QXmlStreamReader::EndElement)
                return;
            if (t == QXmlStreamReader::EndDocument)
                fail(QStringLiteral("the template ends early"));
            // Name and attributes are copied now, because reading the content moves the parser on.
            const QString en = m_xml.name().toString();
            const QXmlStreamAttributes ca = m_xml.attributes();
            // Three kinds of element can follow: Binary with a Property attribute, an element
            // without a Name, which is kept unread, and an element with a Name, which must be a
            // component of a registered class.
            if (en == kBinary && ca.hasAttribute(kProperty)) {
                const QString prop = ca.value(kProperty).toString();
                // Unlike an unknown attribute, an unknown binary property is an error.
                if (!c.binaryPropertyNames().contains(prop))
                    fail(QStringLiteral("%1 has no binary property %2").arg(c.name(), prop));
                bool ok = false;
                const QByteArray data = fromHex(readBinaryText(), &ok);
                if (!ok)
                    fail(QStringLiteral("%1: the binary property %2 is not hex text").arg(c.name(), prop));
                try {
                    c.readBinaryProperty(prop, data);
                } catch (const std::exception& e) {
                    fail(QStringLiteral("%1: %2").arg(c.name(), QString::fromUtf8(e.what())));
                }
                continue;
            }
            if (!ca.hasAttribute(kName)) {
                c.unknownElements() << readUnknown(depth + 1);
                continue;
            }
            ReportComponent* child = readComponentElement(&c, depth + 1);
            // The child is attached only after it has been read whole, so its setters run without
            // a parent. From here on c owns it.
            child->setParent(&c);
        }
    }

    // The current element is a component: makes it, names it and reads it (not yet attached).
    ReportComponent* readComponentElement(const ReportComponent* parent, int depth) {
        const QString cls = m_xml.name().toString();
        const ObjectClassInfo* info = objectRegistry().find(cls);
        if (!info)
            fail(QStringLiteral("unknown object class \"%1\"").arg(cls));
        // A null parent, as for a component read on its own, skips this test.
        if (parent && !fits(*parent, *info))
            fail(QStringLiteral("a %1 cannot stand in %2")
                     .arg(cls, parent->name().isEmpty() ? parent->className() : parent->name()));
        const QString name = m_xml.attributes().value(kName).toString();
        if (!ReportComponent::isValidName(name))
            fail(QStringLiteral("\"%1\" is not a valid component name").arg(name.left(40)));
        // Names are compared in upper case over the whole document, so "Memo1" and "MEMO1" clash
        // wherever they stand.
        if (m_names.contains(name.toUpper()))
            fail(QStringLiteral("the name %1 is used twice").arg(name));
        // Held by a unique_ptr until the end: an error further down destroys the component
        // together with the children already attached to it.
        std::unique_ptr<ReportComponent> c(objectRegistry().create(cls));
        if (!c)
            fail(QStringLiteral("the class \"%1\" cannot be created").arg(cls));
        // Set before the body is read, so that errors in it can name the component. Entering the
        // name in m_names now also keeps its own children from taking it.
        c->setObjectName(name);
        m_names.insert(name.toUpper());
        readBody(*c, false, depth);
        return c.release();
    }

    QXmlStreamReader& xml() { return m_xml; }
    QSet<QString>& names() { return m_names; }

private:
    QXmlStreamReader m_xml;
    QSet<QString> m_names; // upper-cased names read so far
};

} // namespace

// Writes the short form: a Report root with its Version, and only the values that differ from the
// defaults.
QByteArray TemplateStream::writeReport(const Report& report) {
    return writeDocument(report, false, true);
}

// Fills the given report in place without clearing it: properties missing from the template keep
// their present values, and the pages read are added to those already there.
void TemplateStream::readReport(Report& report, const QByteArray& xml) {
    Reader r(xml);
    r.startDocument();
    if (r.xml().name() != kRoot)
        r.fail(QStringLiteral("the template does not begin with <Report>"));
    // Reserves the report's own name, so that no component of the template can take it.
    if (!report.name().isEmpty())
        r.names().insert(report.name().toUpper());
    r.readBody(report, true, 0);
    r.endDocument();
}

// The root carries the component's class name and its Name but no Version; withDefaults writes
// every stored property.
QByteArray TemplateStream::writeComponent(const ReportComponent& component, bool withDefaults) {
    return writeDocument(component, withDefaults, false);
}

// Reads one component with all it contains and hangs it on the parent. Without a parent nothing is
// renamed and the caller owns the result.
ReportComponent* TemplateStream::readComponent(const QByteArray& xml, ReportComponent* parent,
                                               bool renameClashes) {
    Reader r(xml);
    r.startDocument();
    if (!r.xml().attributes().hasAttribute(kName))
        r.fail(QStringLiteral("the document holds no component"));
    std::unique_ptr<ReportComponent> c(r.readComponentElement(parent, 0));
    // Checked before anything is attached, so content after the component fails the call and
    // leaves the parent as it was.
    r.endDocument();
    if (!parent)
        return c.release();
    // Renaming comes before attaching, so that FindObject sees only the objects the report already
    // had and the new ones do not clash with themselves.
    if (renameClashes)
        if (Report* target = parent->report()) {
            QList<ReportComponent*> all = c->allObjects();
            // allObjects() gives the contained objects, so the component itself is added; coming
            // first, it gets its final name before them.
            all.prepend(c.get());
            for (ReportComponent* x : all) {
                ReportComponent* other = target->FindObject(x->name());
                // A name that is free in the report is kept.
                if (!other)
                    continue;
                const ObjectClassInfo* info = objectRegistry().find(x->className());
                QString base = info ? info->baseName : x->className();
                // A new name free both in the target report and in the component being added.
                for (int n = 1;; ++n) {
                    // Counts up from 1: with the base name "Memo" and Memo1 and Memo2 in the
                    // report, a clashing Memo1 becomes Memo3.
                    const QString candidate = base + QString::number(n);
                    if (!target->FindObject(candidate) && !c->findChildComponent(candidate)) {
                        x->setObjectName(candidate);
                        break;
                    }
                }
            }
        }
    // Released only after this call, so that a throw from it still frees the component.
    c->setParentComponent(parent);
    return c.release();
}

} // namespace platform
