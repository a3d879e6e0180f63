/*
 * Holds the pages a preparation makes and moves them to and from a binary stream. Placed objects
 * keep plain indexes into two lists of owned views, so whatever merges those lists has to keep the
 * indexes in step. Saving writes both lists before the pages, and loading relies on that order
 * because it checks each object's indexes against the lists already read. A load fills local lists
 * first and hands them over at the end, so a failure on the way changes nothing.
 */
#include "platform/report/engine/PreparedReport.h"
#include "platform/stream/DurableSave.h"

#include "platform/report/model/MemoView.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/TemplateStream.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace platform {

namespace {

const QByteArray kMagic = QByteArrayLiteral("VNKPREP");
constexpr qint32 kVersion = 1;
// The smallest number of bytes one stored object, page or style takes: a reader refuses a count
// that the bytes left cannot hold before it allocates anything.
constexpr qint64 kObjectBytes = 4 + 4 + 4 * 4 + 4 + 1 + 8;
constexpr qint64 kPageBytes = 8 + 8 + 1 + 4;
// A view is stored as one string, so the least it takes is the four-byte length of an empty one.
constexpr qint64 kStyleBytes = 4;

// Reads a count and refuses it when it is negative or too large for the bytes that follow: with
// 370 bytes left and 37 bytes an object, 10 passes and 11 (407 bytes) throws. The product is
// formed in 64 bits, so a huge count cannot wrap round to a small one.
qint32 checkedCount(QIODevice& device, qint64 unitBytes, const char* what) {
    const qint32 n = readInt32(device);
    if (n < 0 || qint64(n) * unitBytes > bytesLeft(device))
        throw ReportError(QStringLiteral("The prepared report is damaged (%1 count %2)").arg(what).arg(n));
    return n;
}

void writeViews(QIODevice& device, const std::vector<std::unique_ptr<ReportView>>& views) {
    writeInt32(device, qint32(views.size()));
    for (const auto& v : views)
        WriteStreamString(device, QString::fromUtf8(TemplateStream::writeComponent(*v)));
}

std::vector<std::unique_ptr<ReportView>> readViews(QIODevice& device) {
    const qint32 n = checkedCount(device, kStyleBytes, "style");
    std::vector<std::unique_ptr<ReportView>> views;
    // Room for all n entries is made here so that the emplace_back below needs no allocation:
    // between release and emplace_back nothing owns the view, and a throw there would leak it.
    views.reserve(std::size_t(n));
    for (qint32 i = 0; i < n; ++i) {
        const QByteArray xml = ReadStreamString(device).toUtf8();
        std::unique_ptr<ReportComponent> c(TemplateStream::readComponent(xml, nullptr, false));
        auto* view = qobject_cast<ReportView*>(c.get());
        if (!view)
            throw ReportError(QStringLiteral("The prepared report is damaged (a style is no report object)"));
        c.release();
        views.emplace_back(view);
    }
    return views;
}

} // namespace

double PreparedPage::widthPixels() const {
    return paperWidth * ReportPage::pixelsPerMillimetre;
}

double PreparedPage::heightPixels() const {
    return paperHeight * ReportPage::pixelsPerMillimetre;
}

// Defined here rather than in the header, where ReportView is only declared: destroying the
// unique_ptr members needs the complete type.
PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

void PreparedReport::clear() {
    m_pages.clear();
    m_prototypes.clear();
    m_instances.clear();
}

// The reference holds until the next addPage or append, which may move the vector's pages.
PreparedPage& PreparedReport::addPage() {
    return m_pages.emplace_back();
}

// Leaves both view lists alone, so the indexes in the pages kept stay valid. A count that is
// negative or not below the page count does nothing.
void PreparedReport::truncate(int count) {
    if (count >= 0 && std::size_t(count) < m_pages.size())
        m_pages.resize(std::size_t(count));
}

void PreparedReport::append(PreparedReport&& other) {
    // The sizes are taken before the moves because they are the shift for other's indexes: with 3
    // prototypes here, other's prototype 2 becomes 5. An index of -1 means none and is not
    // shifted.
    const qint32 protoBase = qint32(m_prototypes.size());
    const qint32 instBase = qint32(m_instances.size());
    for (auto& v : other.m_prototypes)
        m_prototypes.push_back(std::move(v));
    for (auto& v : other.m_instances)
        m_instances.push_back(std::move(v));
    for (PreparedPage& p : other.m_pages) {
        for (PreparedObject& o : p.objects) {
            if (o.prototype >= 0)
                o.prototype += protoBase;
            if (o.instance >= 0)
                o.instance += instBase;
        }
        m_pages.push_back(std::move(p));
    }
    other.clear();
}

qint32 PreparedReport::addPrototype(std::unique_ptr<ReportView> view) {
    m_prototypes.push_back(std::move(view));
    return qint32(m_prototypes.size() - 1);
}

qint32 PreparedReport::addInstance(std::unique_ptr<ReportView> view) {
    m_instances.push_back(std::move(view));
    return qint32(m_instances.size() - 1);
}

ReportView* PreparedReport::prototype(qint32 index) const {
    return index >= 0 && std::size_t(index) < m_prototypes.size() ? m_prototypes[std::size_t(index)].get()
                                                                  : nullptr;
}

ReportView* PreparedReport::instance(qint32 index) const {
    return index >= 0 && std::size_t(index) < m_instances.size() ? m_instances[std::size_t(index)].get()
                                                                 : nullptr;
}

ReportView* PreparedReport::viewOf(const PreparedObject& object) const {
    if (ReportView* v = instance(object.instance))
        return v;
    return prototype(object.prototype);
}

QStringList PreparedReport::pageTexts(int index) const {
    QStringList texts;
    if (index < 0 || index >= pageCount())
        return texts;
    for (const PreparedObject& o : page(index).objects) {
        // viewOf may give null; both casts then give null too and the object is skipped. A memo
        // with an empty text still adds an empty entry.
        const ReportView* v = viewOf(o);
        if (qobject_cast<const MemoView*>(v) || qobject_cast<const RichView*>(v))
            texts << o.text;
    }
    return texts;
}

// Field order and widths must match load step by step; a change to them also concerns kVersion and
// the minimum sizes above.
void PreparedReport::save(QIODevice& device) const {
    writeBytes(device, kMagic);
    writeInt32(device, kVersion);
    writeViews(device, m_prototypes);
    writeViews(device, m_instances);
    writeInt32(device, qint32(m_pages.size()));
    for (const PreparedPage& p : m_pages) {
        writeDouble(device, p.paperWidth);
        writeDouble(device, p.paperHeight);
        writeUInt8(device, p.landscape ? 1 : 0);
        writeInt32(device, qint32(p.objects.size()));
        for (const PreparedObject& o : p.objects) {
            writeInt32(device, o.prototype);
            writeInt32(device, o.instance);
            writeFloat(device, o.left);
            writeFloat(device, o.top);
            writeFloat(device, o.width);
            writeFloat(device, o.height);
            WriteStreamString(device, o.text);
            writeUInt8(device, o.valueKind);
            writeDouble(device, o.value);
        }
    }
}

void PreparedReport::load(QIODevice& device) {
    try {
        if (readBytes(device, kMagic.size()) != kMagic)
            throw ReportError(QStringLiteral("The file is no prepared report"));
        const qint32 version = readInt32(device);
        if (version != kVersion)
            throw ReportError(QStringLiteral("The prepared report has the unknown version %1").arg(version));
        auto prototypes = readViews(device);
        auto instances = readViews(device);
        std::vector<PreparedPage> pages;
        const qint32 pageCount = checkedCount(device, kPageBytes, "page");
        pages.reserve(std::size_t(pageCount));
        for (qint32 i = 0; i < pageCount; ++i) {
            PreparedPage& p = pages.emplace_back();
            p.paperWidth = readDouble(device);
            p.paperHeight = readDouble(device);
            p.landscape = readUInt8(device) != 0;
            // Written as a negated range so that a NaN, for which each comparison is false, is
            // refused as well.
            if (!(p.paperWidth > 0 && p.paperWidth < 10000 && p.paperHeight > 0 && p.paperHeight < 10000))
                throw ReportError(QStringLiteral("The prepared report is damaged (paper size)"));
            const qint32 n = checkedCount(device, kObjectBytes, "object");
            p.objects.resize(std::size_t(n));
            for (PreparedObject& o : p.objects) {
                o.prototype = readInt32(device);
                o.instance = readInt32(device);
                o.left = readFloat(device);
                o.top = readFloat(device);
                o.width = readFloat(device);
                o.height = readFloat(device);
                o.text = ReadStreamString(device);
                o.valueKind = readUInt8(device);
                o.value = readDouble(device);
                if (o.valueKind > PreparedObject::DateValue)
                    throw ReportError(QStringLiteral("The prepared report is damaged (value kind)"));
                const bool protoOk = o.prototype >= 0 && std::size_t(o.prototype) < prototypes.size();
                const bool instOk = o.instance >= 0 && std::size_t(o.instance) < instances.size();
                // An object needs at least one valid index, and the other may then only be valid
                // too or -1. With 2 prototypes and no instances, (1, -1) passes while (2, -1), (1,
                // 0) and (-1, -1) throw.
                if ((!protoOk && o.prototype != -1) || (!instOk && o.instance != -1) || (!protoOk && !instOk))
                    throw ReportError(QStringLiteral("The prepared report is damaged (style index)"));
            }
        }
        // Reached only once everything has been read; moving these vectors does not throw, so the
        // three members change together.
        m_prototypes = std::move(prototypes);
        m_instances = std::move(instances);
        m_pages = std::move(pages);
    } catch (const ReportError&) {
        // Passes the messages above on unchanged; the handler below wraps other exceptions, such
        // as that of a failed allocation, in a ReportError.
        throw;
    } catch (const std::exception& e) {
        throw ReportError(
            QStringLiteral("The prepared report cannot be read: %1").arg(QString::fromUtf8(e.what())));
    }
}

// A throw before the commit lets QSaveFile discard its temporary file, so a file already at path
// keeps its content.
void PreparedReport::saveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    save(file);
    if (!platform::commitDurably(file))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void PreparedReport::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    load(file);
}

} // namespace platform
