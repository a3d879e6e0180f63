#include "documents/TDatabrowser.h"
#include "platform/stream/DurableSave.h"

#include "documents/TestFileEncoding.h"
#include "documents/TestLineSplit.h"
#include "platform/text/Conversions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <limits>
#include <string>

namespace {

// The lines of a test file as UTF-8, without their LF and the CR before it. A file in
// Windows-1252 is converted line by line (lines of plain ASCII pass unchanged); a UTF-16 file is
// decoded whole.
class LineSource {
public:
    explicit LineSource(QFile& file) : m_file(file) {
        fill();
        m_encoding = platform::detectTextEncoding(QByteArrayView(m_buffer));
        switch (m_encoding) {
        case platform::TextEncoding::Cp1252:
            break;
        case platform::TextEncoding::Utf8Bom:
            m_pos = 3;
            break;
        case platform::TextEncoding::Utf16LeBom:
        case platform::TextEncoding::Utf16BeBom: {
            QByteArray all = m_buffer + m_file.readAll();
            if (m_file.error() != QFileDevice::NoError)
                throw std::runtime_error(m_file.errorString().toStdString());
            m_buffer = platform::decodeText(QByteArrayView(all), nullptr).toUtf8();
            m_pos = 0;
            m_eof = true;
            m_utf8 = true;
            break;
        }
        }
        if (m_encoding == platform::TextEncoding::Utf8Bom)
            m_utf8 = true;
    }

    platform::TextEncoding encoding() const { return m_encoding; }
    // True when the lines come as UTF-8 bytes already (a file with a UTF-8 or UTF-16 mark).
    bool isUtf8() const { return m_utf8; }

    // Everything not yet handed out, as it stands in the file (or decoded, for UTF-16).
    std::string takeRest() {
        std::string rest(m_buffer.constData() + m_pos, size_t(m_buffer.size() - m_pos));
        m_buffer.clear();
        m_pos = 0;
        if (!m_eof) {
            const qint64 more = m_file.bytesAvailable();
            const size_t had = rest.size();
            rest.resize(had + size_t(std::max<qint64>(more, 0)));
            const qint64 got = more > 0 ? m_file.read(rest.data() + had, more) : 0;
            if (got < 0)
                throw std::runtime_error(m_file.errorString().toStdString());
            rest.resize(had + size_t(got));
            // A file that grew while it was read: take the rest too.
            const QByteArray tail = m_file.readAll();
            rest.append(tail.constData(), size_t(tail.size()));
            m_eof = true;
        }
        return rest;
    }

    static bool isAsciiText(std::string_view s) { return isAscii(s); }

    // Bytes not yet handed out (an estimate of the text still to come).
    qint64 remaining() const { return (m_buffer.size() - m_pos) + (m_eof ? 0 : m_file.bytesAvailable()); }

    bool next(std::string_view& line) {
        qsizetype lf = m_buffer.indexOf('\n', m_pos);
        while (lf < 0 && !m_eof) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            const qsizetype searched = m_buffer.size();
            fill();
            lf = m_buffer.indexOf('\n', searched);
        }
        if (m_pos >= m_buffer.size())
            return false;
        const qsizetype end = lf < 0 ? m_buffer.size() : lf;
        qsizetype stop = end;
        if (lf >= 0 && stop > m_pos && m_buffer.at(stop - 1) == '\r')
            --stop;
        std::string_view bytes(m_buffer.constData() + m_pos, size_t(stop - m_pos));
        m_pos = lf < 0 ? m_buffer.size() : lf + 1;
        if (m_utf8 || isAscii(bytes)) {
            line = bytes;
        } else {
            const QByteArray utf8 =
                platform::decodeCp1252(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).toUtf8();
            m_converted.assign(utf8.constData(), size_t(utf8.size()));
            line = m_converted;
        }
        return true;
    }

private:
    static bool isAscii(std::string_view s) {
        const char* p = s.data();
        size_t n = s.size();
        quint64 acc = 0;
        while (n >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            acc |= w;
            p += 8;
            n -= 8;
        }
        while (n--)
            acc |= static_cast<unsigned char>(*p++);
        return (acc & 0x8080808080808080ULL) == 0;
    }

    void fill() {
        constexpr qint64 Block = 4 << 20;
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + Block);
        const qint64 got = m_file.read(m_buffer.data() + old, Block);
        if (got < 0)
            throw std::runtime_error(m_file.errorString().toStdString());
        m_buffer.resize(old + got);
        if (got == 0)
            m_eof = true;
    }

    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_utf8 = false;
    platform::TextEncoding m_encoding = platform::TextEncoding::Cp1252;
    std::string m_converted;
};

} // namespace

QString CutAtCR(const QString& text) {
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    return cr < 0 ? text : text.left(cr);
}

TDatabrowser::TDatabrowser(const QString& Afile) {
    if (!Afile.isEmpty() && QFileInfo::exists(Afile))
        LoadFile(Afile);
}

TDatabrowser::~TDatabrowser() = default;

bool TDatabrowser::LoadFile(const QString& afile) {
    FdbTarga.clear();
    FDbHeader.clear();
    FdbData.clear();
    QFile file(afile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        LineSource source(file);
        m_encoding = source.encoding();
        std::string_view line;
        if (!source.next(line))
            return false;
        QString first = QString::fromUtf8(line.data(), qsizetype(line.size()));
        const qsizetype tab = first.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            first.truncate(tab);
        qint64 n = 0;
        // A number below 2 would put the header before the plate: no such file is a test.
        if (!platform::TryStrToInt(first, n) || n < 2 || n > std::numeric_limits<quint32>::max())
            return false;
        Data_row = quint32(n);
        for (qint64 i = 0; i < n - 2 && source.next(line); ++i)
            FdbTarga.appendLineUtf8(line);
        for (int i = 0; i < 2 && source.next(line); ++i)
            FDbHeader.appendLineUtf8(line);
        if (FJumpColumns > 0)
            FDbHeader.DelColls(0, FJumpColumns);
        source.next(line); // the separator line
        // The data block is by far the largest: it is read whole and split on several threads,
        // and its leading cells are dropped as each row is added, which gives the rows DelColls
        // would leave without copying the block again. Windows-1252 text that is not plain ASCII
        // is converted line by line.
        const int skip = std::max(FJumpColumns, 0);
        int widest = 0;
        std::string rest = source.takeRest();
        if (source.isUtf8() || LineSource::isAsciiText(rest)) {
            widest = FdbData.appendTextUtf8(std::move(rest), skip);
        } else {
            FdbData.reserveText(qsizetype(rest.size() + rest.size() / 8));
            size_t pos = 0;
            while (pos < rest.size()) {
                size_t lf = rest.find('\n', pos);
                const bool hasLf = lf != std::string::npos;
                if (!hasLf)
                    lf = rest.size();
                size_t len = lf - pos;
                if (hasLf && len > 0 && rest[lf - 1] == '\r')
                    --len;
                const std::string_view bytes(rest.data() + pos, len);
                if (LineSource::isAsciiText(bytes)) {
                    widest = std::max(widest, FdbData.appendLineUtf8(bytes, skip));
                } else {
                    const QByteArray utf8 =
                        platform::decodeCp1252(QByteArrayView(bytes.data(), qsizetype(len))).toUtf8();
                    widest =
                        std::max(widest, FdbData.appendLineUtf8(
                                             std::string_view(utf8.constData(), size_t(utf8.size())), skip));
                }
                pos = lf + 1;
            }
        }
        if (FdbData.Rowcount() > 0 && widest < skip)
            throw std::out_of_range("List index out of bounds (0)");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDatabrowser::Savetofile(const QString& afile) {
    QSaveFile file(afile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        auto writeText = [&](const QString& text) {
            const QByteArray bytes = encodeTestText(text, m_encoding);
            if (file.write(bytes) != bytes.size())
                throw std::runtime_error(file.errorString().toStdString());
        };
        const QByteArray bom = byteOrderMark(m_encoding);
        if (file.write(bom) != bom.size())
            throw std::runtime_error(file.errorString().toStdString());
        writeText(QString::number(FdbTarga.Rowcount() + 3) + QStringLiteral("\r\n"));
        FdbTarga.Savetofile(file, m_encoding);
        writeText(QStringLiteral("\r\n"));
        FDbHeader.Savetofile(file, m_encoding);
        writeText(QStringLiteral("\r\n"));
        FdbData.Savetofile(file, m_encoding);
        return platform::commitDurably(file);
    } catch (const std::exception&) {
        file.cancelWriting();
        return false;
    }
}

void TDatabrowser::ADD_ELEMENTS(TDBBox& abox, const QString& aline, bool aNo_Duplicate) {
    if (aline.isEmpty())
        return;
    try {
        std::vector<TestCellSpan> spans;
        splitTestLine(aline.utf16(), aline.size(), spans, !aNo_Duplicate);
        QStringList cells;
        cells.reserve(qsizetype(spans.size()));
        for (const TestCellSpan& s : spans) {
            QString cell = aline.mid(s.start, s.length);
            if (aNo_Duplicate && cells.contains(cell, Qt::CaseInsensitive)) {
                QString candidate;
                int i = 1;
                do {
                    candidate = cell + QLatin1Char('_') + QString::number(i++);
                } while (cells.contains(candidate, Qt::CaseInsensitive));
                cell = candidate;
            }
            cells.append(cell);
        }
        if (aNo_Duplicate)
            trimTrailingEmptyCells(cells, [](const QString& c) { return c.isEmpty(); });
        abox.AddRow(cells);
    } catch (const std::exception&) {
        // A line that cannot be split adds no row.
    }
}

void TDatabrowser::GetChnList(QStringList& alist) const {
    if (FDbHeader.ColCount() == 0)
        return;
    alist.clear();
    for (int c = 0; c < FDbHeader.ColCount(); ++c)
        alist.append(FDbHeader.GetCell(c, 0) + QLatin1Char('[') + FDbHeader.GetCell(c, 1) + QLatin1Char(']'));
}
