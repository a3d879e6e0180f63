/*
 * Writes a laid-out report as a BIFF8 workbook inside an OLE compound file. Workbook::run() builds
 * the sheets' records first and spools them to a temporary file, because fonts, number formats,
 * cell formats, colours, strings and pictures get their indices only as cells ask for them.
 * globals() then writes those collected tables with the start offset of each sheet, and the
 * spooled sheets are copied in behind. The tables are shared by the sheets and only grow, so an
 * index already written into a cell stays valid. CompoundFile replaces the target only when its
 * commit() succeeds.
 */
#include "platform/report/export/XlsExport.h"
#include "platform/stream/DurableSave.h"

#include "platform/report/export/ExportFile.h"
#include "platform/report/export/ExportFormat.h"
#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/XlsBiffStream.h"
#include "platform/report/export/XlsDrawing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

using B = XlsBiffStream;

constexpr int kMaxCellText = 32767;
constexpr int kMaxXf = 4000;
// Stands for black text in fontIndex(), so that black fonts ask the palette for nothing.
constexpr std::uint16_t kAutoColor = 0x7FFF;
constexpr int kFirstCustomFormat = 164;
// Must equal the number of XF records that globals() writes before the cells' own: fifteen style
// formats and one default make 16. As cell formats start here, an XF of 0 can mean "none" in the
// caches.
constexpr int kFirstCellXf = 16;

// A free function with a fixed translation context, since neither Workbook nor CompoundFile is a
// QObject.
QString tr(const char* text) {
    return QCoreApplication::translate("XlsExport", text);
}

// The default BIFF8 palette, colour indices 8 to 63.
const QRgb kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The palette: the first eight default colours stay, the other 48 slots take the colours the
// export uses; when they run out, a colour takes the nearest entry.
class Palette {
public:
    Palette() { std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), m_colors); }

    // Returns the colour index as cells and fonts store it, which is the slot plus 8. The first
    // colour that is not among the eight fixed ones goes to slot 8 and gets index 16, the next one
    // 17. Alpha is dropped, so a translucent colour shares the slot of its opaque form.
    std::uint16_t index(const QColor& color) {
        const QRgb rgb = color.rgb() & 0xffffff;
        for (int i = 0; i < 56; ++i) {
            // Slots from m_next on still hold default colours and are not matched, even when
            // equal: a later colour may overwrite them, which would recolour whatever had been
            // given that index.
            if (m_colors[i] == rgb && (i < 8 || i < m_next))
                return std::uint16_t(8 + i);
        }
        if (m_next < 56) {
            m_colors[m_next] = rgb;
            return std::uint16_t(8 + m_next++);
        }
        // All slots are taken, so the smallest squared RGB distance decides; on a tie the lower
        // slot wins. The palette is unchanged from here on, and earlier indices keep their
        // colours.
        int best = 0;
        long bestDistance = LONG_MAX;
        for (int i = 0; i < 56; ++i) {
            const long dr = qRed(m_colors[i]) - qRed(rgb), dg = qGreen(m_colors[i]) - qGreen(rgb),
                       db = qBlue(m_colors[i]) - qBlue(rgb);
            const long d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return std::uint16_t(8 + best);
    }

    // Writes all 56 slots, including those still holding defaults. It has to run after the last
    // index() call, or colours handed out later would be missing; globals() does so because the
    // sheets are finished by then.
    QByteArray record() const {
        QByteArray d;
        B::u16(d, 56);
        for (QRgb c : m_colors) {
            B::u8(d, std::uint8_t(qRed(c)));
            B::u8(d, std::uint8_t(qGreen(c)));
            B::u8(d, std::uint8_t(qBlue(c)));
            B::u8(d, 0);
        }
        return d;
    }

private:
    QRgb m_colors[56];
    // The next free slot, from 8 to 56; 56 means full.
    int m_next = 8;
};

struct FontKey {
    QString family;
    int twips;
    bool bold, italic, underline, strikeOut;
    std::uint16_t color;
    // Orders fonts for the map in Workbook. A field left out here would make two different fonts
    // count as one, and the second would be written with the look of the first.
    bool operator<(const FontKey& o) const {
        return std::tie(family, twips, bold, italic, underline, strikeOut, color) <
               std::tie(o.family, o.twips, o.bold, o.italic, o.underline, o.strikeOut, o.color);
    }
};

QByteArray fontRecord(const FontKey& f) {
    QByteArray d;
    B::u16(d, std::uint16_t(f.twips));
    // The weight says bold; the old flag bits say it again for readers that look only there.
    B::u16(d, std::uint16_t((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.underline ? 0x04 : 0) |
                            (f.strikeOut ? 0x08 : 0)));
    B::u16(d, f.color);
    B::u16(d, f.bold ? 700 : 400);
    B::u16(d, 0);
    B::u8(d, f.underline ? 1 : 0);
    B::u8(d, 0);
    B::u8(d, 0);
    B::u8(d, 0);
    B::shortString(d, f.family);
    return d;
}

// Packs one 20-byte XF record, for style formats and cell formats alike. The caller passes border
// and colour words already packed, as xfIndex() builds them.
QByteArray xfRecord(std::uint16_t font, std::uint16_t format, bool style, std::uint8_t align,
                    std::uint8_t used, std::uint32_t border1, std::uint32_t border2, std::uint16_t colors) {
    QByteArray d;
    B::u16(d, font);
    B::u16(d, format);
    B::u16(d, style ? 0xFFF5 : 0x0001);
    B::u8(d, align);
    B::u8(d, 0);
    B::u8(d, 0);
    B::u8(d, used);
    B::u32(d, border1);
    B::u32(d, border2);
    B::u16(d, colors);
    return d;
}

// One export of one layout: run() is meant to be called once, as the index tables, counters and
// spools are filled along the way and not reset. The layout and the options are held by reference
// and must outlive the object.
class Workbook {
public:
    using LoadPage = std::function<bool(int, QString*)>;
    Workbook(const ExportLayout& layout, const ExportOptions& options, LoadPage load = {},
             LoadPage loadBoxes = {})
        : m_layout(layout), m_options(options), m_load(std::move(load)), m_loadBoxes(std::move(loadBoxes)),
          m_strings(&m_stringSpool) {}
    bool run(const QString& fileName, QString* error);

private:
    std::uint16_t fontIndex(const ExportStyle& s);
    std::uint16_t formatIndex(const QString& code);
    bool xfIndex(int style, const QString& code, bool wrap, std::uint16_t* xf, QString* error);
    bool stringIndex(const QString& s, std::uint32_t* index, QString* error);
    // Makes the records of one sheet and hands them to `out` in pieces (a block of 32 rows at a
    // time); false when `out` refuses or the sheet does not fit.
    using Sink = std::function<bool(const QByteArray&, QString* error)>;
    bool buildSheet(ExportSheetRows& rows, const ExportSheetPart& part, bool first, const Sink& out,
                    QString* error);
    void addStyles();
    // Cached per style: the XF of a text (plain or wrapped) and of a number or date (0 when the
    // display format has no number format).
    bool textXf(int style, bool wrap, std::uint16_t* xf, QString* error);
    bool valueXf(const ExportItem& item, std::uint16_t* xf, QString* error);
    bool cell(QByteArray& cells, const ExportSheet& sheet, const ExportCell& c, int row, QString* error);
    // Hands the workbook globals to `out`: the shared strings go out a few records at a time.
    bool globals(const QStringList& names, const std::vector<qint64>& sheetSizes, const Sink& out,
                 QString* error);
    bool tick(QString* error);
    bool pictures(const ExportSheetRows& rows, const ExportSheetPart& part, B& s, QString* error);

    const ExportLayout& m_layout;
    const ExportOptions& m_options;
    QString m_fileName;
    LoadPage m_load;
    LoadPage m_loadBoxes;
    Palette m_palette;
    std::map<FontKey, std::uint16_t> m_fontIndex;
    std::vector<FontKey> m_fonts;
    QHash<QString, std::uint16_t> m_formatIndex;
    QStringList m_formats;
    std::map<std::tuple<int, QString, bool>, std::uint16_t> m_xfIndex;
    struct StyleXfs {
        std::uint16_t text[2] = {0, 0};
        // Indexed by ExportFormat::valueVariant(). The flags are needed beside the indices because
        // 0 is also a valid answer, "no number format", which would otherwise be worked out again
        // for each such cell.
        std::uint16_t value[3] = {0, 0, 0};
        bool valueResolved[3] = {false, false, false};
    };
    std::vector<StyleXfs> m_styleXfs;
    std::vector<QByteArray> m_xfs;
    // The shared texts' characters, spooled beside the target while the sheets are made.
    QTemporaryFile m_stringSpool;
    // Reads and writes through m_stringSpool, whose address it gets in the constructor. It has to
    // stay declared after the spool, so that it is constructed later and destroyed earlier.
    XlsSharedStrings m_strings;
    // Counts each text cell, repeated texts included, unlike the indices that m_strings hands out.
    // The shared string table is written with this total.
    std::uint32_t m_stringReferences = 0;
    XlsDrawing m_drawing;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

// Called once for each cell that comes from the report, not for the blanks of merged ranges. The
// progress callback runs on every 1024th call only, and its returning false ends the export with
// the cancelled message.
bool Workbook::tick(QString* error) {
    ++m_done;
    if (m_options.progress && (m_done & 1023) == 0 && !m_options.progress(m_done, m_total)) {
        *error = ExportFile::cancelledMessage();
        return false;
    }
    return true;
}

// Normalises the style before looking it up, so that styles differing only in other properties
// share a font. An empty family becomes Arial, a longer name is cut to 31 characters, and a size
// that is not finite becomes 10 points. Sizes are kept in twentieths of a point: 10 points give
// 200, and the clamp to 409 keeps the value at 8180 or less.
std::uint16_t Workbook::fontIndex(const ExportStyle& s) {
    const FontKey key{
        s.fontFamily.isEmpty() ? QStringLiteral("Arial") : s.fontFamily.left(31),
        int(std::lround((std::isfinite(s.fontSize) ? std::clamp(s.fontSize, 1.0, 409.0) : 10.0) * 20)),
        s.bold,
        s.italic,
        s.underline,
        s.strikeOut,
        (s.textColor.rgb() & 0xffffff) == 0 ? kAutoColor : m_palette.index(s.textColor)};
    const auto found = m_fontIndex.find(key);
    if (found != m_fontIndex.end())
        return found->second;
    // Four default fonts come first; BIFF has no font 4, so ours are numbered from 5.
    const auto index = std::uint16_t(5 + m_fonts.size());
    m_fonts.push_back(key);
    m_fontIndex.emplace(key, index);
    return index;
}

// Gives custom formats consecutive numbers from 164 in order of first use; globals() derives the
// same numbers from the positions in m_formats, so that list must only be appended to. An empty
// code is format 0 and takes no entry.
std::uint16_t Workbook::formatIndex(const QString& code) {
    if (code.isEmpty())
        return 0;
    const auto found = m_formatIndex.constFind(code);
    if (found != m_formatIndex.constEnd())
        return *found;
    const auto index = std::uint16_t(kFirstCustomFormat + m_formats.size());
    m_formats.append(code);
    m_formatIndex.insert(code, index);
    return index;
}

// Finds or makes the cell format for a style, a number format code and a wrap flag. The first one
// gets index 16, and later ones follow in the order of m_xfs, which is also the order in which
// globals() writes them. A combination already known is returned even when the limit has been
// reached; only a new one fails.
bool Workbook::xfIndex(int styleIndex, const QString& code, bool wrap, std::uint16_t* xf, QString* error) {
    const auto key = std::make_tuple(styleIndex, code, wrap);
    const auto found = m_xfIndex.find(key);
    if (found != m_xfIndex.end()) {
        *xf = found->second;
        return true;
    }
    if (m_xfs.size() >= std::size_t(kMaxXf)) {
        *error = tr("The report uses more than %1 different cell formats, more than an Excel 2000 file "
                    "holds.")
                     .arg(kMaxXf);
        return false;
    }
    const ExportStyle& s = m_layout.style(styleIndex);
    const std::uint16_t font = fontIndex(s);
    const std::uint16_t format = formatIndex(code);
    static const std::uint8_t horizontal[] = {1, 2, 3, 5};
    static const std::uint8_t vertical[] = {0, 1, 2};
    // The horizontal code sits in the low bits, the wrap flag at 0x08 and the vertical code from
    // bit 4. With hAlign 2, vAlign 1 and wrapping this is 3 | 0x08 | 0x10 = 0x1B. hAlign and
    // vAlign index the tables directly, so a new enum value needs an entry there.
    const std::uint8_t align =
        std::uint8_t(horizontal[s.hAlign] | ((s.wordWrap || wrap) ? 0x08 : 0) | (vertical[s.vAlign] << 4));
    // Widths below 1.5 give line style 1, those below 2.5 style 2 and wider ones style 5.
    const std::uint32_t line = s.frameWidth < 1.5 ? 1 : s.frameWidth < 2.5 ? 2 : 5;
    // The palette is asked only when there is a frame, so unframed styles use up no colour slot.
    const std::uint32_t lineColor = s.frameSides ? m_palette.index(s.frameColor) : 64;
    std::uint32_t border1 = 0, border2 = 0;
    if (s.frameSides & ExportStyle::LeftSide)
        border1 |= line | lineColor << 16;
    if (s.frameSides & ExportStyle::RightSide)
        border1 |= line << 4 | lineColor << 23;
    if (s.frameSides & ExportStyle::TopSide) {
        border1 |= line << 8;
        border2 |= lineColor;
    }
    if (s.frameSides & ExportStyle::BottomSide) {
        border1 |= line << 12;
        border2 |= lineColor << 7;
    }
    // Without a fill the colour word stays 64 | 65 << 7, the same as in the default formats. An
    // invalid or fully transparent fill colour counts as no fill and takes no palette slot.
    std::uint16_t colors = 64 | 65 << 7;
    if (s.fillColor.isValid() && s.fillColor.alpha() > 0) {
        // The fill colour goes into the foreground half of the word, and this bit in border2
        // selects the solid pattern that shows it. The two must be set together.
        border2 |= 1u << 26;
        colors = std::uint16_t(m_palette.index(s.fillColor) | 65 << 7);
    }
    m_xfs.push_back(xfRecord(font, format, false, align, 0x7C, border1, border2, colors));
    *xf = std::uint16_t(kFirstCellXf + m_xfs.size() - 1);
    m_xfIndex.emplace(key, *xf);
    return true;
}

// Turns a failed write to the string spool into a message naming the target file. The reference is
// counted only after success.
bool Workbook::stringIndex(const QString& s, std::uint32_t* index, QString* error) {
    if (!m_strings.add(s, index)) {
        *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_fileName), m_strings.errorString());
        return false;
    }
    ++m_stringReferences;
    return true;
}

// Writes the record header and the three fields that Blank, Number and LabelSst cells start with.
// `length` counts the bytes after itself: 6 for these fields alone, 14 with a double behind them,
// 10 with a string index. The caller must append exactly the rest.
void cellHeader(QByteArray& d, std::uint16_t type, std::uint16_t length, int row, int col, std::uint16_t xf) {
    B::u16(d, type);
    B::u16(d, length);
    B::u16(d, std::uint16_t(row));
    B::u16(d, std::uint16_t(col));
    B::u16(d, xf);
}

bool Workbook::textXf(int style, bool wrap, std::uint16_t* xf, QString* error) {
    StyleXfs& x = m_styleXfs[std::size_t(std::clamp<int>(style, 0, int(m_styleXfs.size()) - 1))];
    // The slot is filled in place by xfIndex(). That is sound because xfIndex() does not resize
    // m_styleXfs; only addStyles() does, and it must not run while such a reference is in use.
    std::uint16_t& slot = x.text[wrap ? 1 : 0];
    if (!slot && !xfIndex(style, QString(), wrap, &slot, error))
        return false;
    *xf = slot;
    return true;
}

// Succeeds with *xf set to 0 when the display format has no number format; cell() then writes the
// item as text. False means a real failure, with the error set.
bool Workbook::valueXf(const ExportItem& item, std::uint16_t* xf, QString* error) {
    const int style = std::clamp<int>(item.style, 0, int(m_styleXfs.size()) - 1);
    StyleXfs& x = m_styleXfs[std::size_t(style)];
    const QString& displayFormat = m_layout.style(style).displayFormat;
    const int k = ExportFormat::valueVariant(item, displayFormat);
    if (!x.valueResolved[k]) {
        QString code;
        // The failure of xfIndex() leaves the variant unresolved, while a missing number format is
        // remembered as 0 by the line after this block.
        if (ExportFormat::numberFormat(item.kind, displayFormat, &code, k == 2) &&
            !xfIndex(style, code, false, &x.value[k], error))
            return false;
        x.valueResolved[k] = true;
    }
    *xf = x.value[k];
    return true;
}

// Appends one cell record, choosing its type from the item. Finite numbers and dates become Number
// cells if their style yields a number format; NaN, infinities, cells with `extra` of 0 or more
// and everything else become text. Nothing is appended to `cells` on failure.
bool Workbook::cell(QByteArray& cells, const ExportSheet& sheet, const ExportCell& c, int row,
                    QString* error) {
    const ExportItem& item = *c.item;
    std::uint16_t xf = 0;
    if ((item.kind == ExportItem::Number || item.kind == ExportItem::Date) && c.extra < 0 &&
        std::isfinite(item.value)) {
        if (!valueXf(item, &xf, error))
            return false;
        if (xf) {
            cellHeader(cells, B::Number, 14, row, c.column, xf);
            B::f64(cells,
                   item.kind == ExportItem::Date ? ExportFormat::spreadsheetSerial(item.value) : item.value);
            return true;
        }
    }
    const QString text = sheet.text(c);
    // Applies to text cells only. The size is in UTF-16 units, and a longer text fails the whole
    // export rather than being cut.
    if (text.size() > kMaxCellText) {
        *error = tr("A text of %1 characters does not fit into a spreadsheet cell (at most %2).")
                     .arg(text.size())
                     .arg(kMaxCellText);
        return false;
    }
    // A line break in the text asks for the wrapping variant of the style's format, even if the
    // style itself does not wrap.
    if (!textXf(item.style, text.contains(QLatin1Char('\n')), &xf, error))
        return false;
    // An empty text still gets a record, so that the frame and fill of its style show, but no
    // entry in the shared strings.
    if (text.isEmpty()) {
        cellHeader(cells, B::Blank, 6, row, c.column, xf);
        return true;
    }
    std::uint32_t index = 0;
    if (!stringIndex(text, &index, error))
        return false;
    cellHeader(cells, B::LabelSst, 10, row, c.column, xf);
    B::u32(cells, index);
    return true;
}

// Where a length starting `offset` into cell `index` ends: the cell and the fraction into it, in
// `unit`ths of its size; the last cell takes what reaches beyond it.
template <class Sizes>
std::pair<std::uint16_t, std::uint16_t> reach(const Sizes& sizes, int count, int index, double offset,
                                              int unit) {
    // With sizes 10, 20 and 30, an offset of 25 from cell 0 leaves 15 in cell 1, and 15 / 20 of
    // 1024 gives {1, 768}. An offset right on a boundary belongs to the next cell, and cells of
    // size 0 are passed over.
    while (index < count - 1 && offset >= sizes(index)) {
        offset -= sizes(index);
        ++index;
    }
    // The lower bound avoids dividing by zero when the last cell has no size. The clamp below
    // holds the fraction under a full unit, so an offset past the last cell ends at 1023 of 1024.
    const double size = std::max(sizes(index), 1e-6);
    return {std::uint16_t(index),
            std::uint16_t(std::clamp(std::lround(offset / size * unit), 0L, long(unit - 1)))};
}

QByteArray bof(std::uint16_t kind) {
    QByteArray d;
    B::u16(d, 0x0600);
    B::u16(d, kind);
    B::u16(d, 0x0DBB);
    B::u16(d, 0x07CC);
    B::u32(d, 0x00000041);
    B::u32(d, 0x00000006);
    return d;
}

// Makes room for styles that loading a page may have added to the layout; it never shrinks and
// keeps what is cached. It has to run after each load and before the new cells are formatted,
// since textXf() and valueXf() clamp the style to the size of this table.
void Workbook::addStyles() {
    m_styleXfs.resize(std::max(m_styleXfs.size(), std::size_t(m_layout.styles().size())));
}

// Makes the records of one part of a sheet, with rows numbered from 0 within the part;
// part.firstRow is added only when asking `source`. A part without rows still gives a complete
// sheet, sent in the single call at the end.
bool Workbook::buildSheet(ExportSheetRows& source, const ExportSheetPart& part, bool first, const Sink& out,
                          QString* error) {
    const ExportSheet& sheet = source.sheet();
    B s;
    s.record(B::Bof, bof(0x0010));
    for (std::size_t c = 0; c < sheet.columnWidths.size(); ++c) {
        const double px = sheet.columnWidths[c] * 96.0 / 25.4;
        QByteArray d;
        B::u16(d, std::uint16_t(c));
        B::u16(d, std::uint16_t(c));
        // Column widths are converted to pixels at 96 dpi, then to 1/256 of a 7-pixel character: a
        // width of 25.4 is 96 pixels and gives 3511. The upper limit of 65280 still fits the
        // 16-bit field.
        B::u16(d, std::uint16_t(std::clamp(std::lround(px / 7.0 * 256.0), 1L, 255L * 256L)));
        B::u16(d, 15);
        B::u16(d, 0);
        B::u16(d, 0);
        s.record(B::ColInfo, d);
    }
    const int rows = part.rowCount;
    const int cols = int(sheet.columnWidths.size());
    {
        QByteArray d;
        // The upper bounds are exclusive: for 70 rows and 5 columns the record holds 0, 70 and 0,
        // 5.
        B::u32(d, 0);
        B::u32(d, std::uint32_t(rows));
        B::u16(d, 0);
        B::u16(d, std::uint16_t(cols));
        B::u16(d, 0);
        s.record(B::Dimensions, d);
    }

    // Cells go out in blocks of 32 rows, each after the ROW records of its rows. The other cells of
    // a merged range are formatted blanks, so that its frame and fill show all round.
    struct Pending {
        // A merged range that still reaches into rows below the current one.
        int column, columnSpan;
        int lastRow;
        std::uint16_t xf;
    };
    std::vector<Pending> spanning;
    std::vector<std::array<std::uint16_t, 4>> merged;
    // Seventy rows make blocks 0 to 31, 32 to 63 and 64 to 69. The cells are collected in a buffer
    // of their own, since the ROW records before them need each row's first and last used column,
    // known only when its cells are done.
    for (int blockStart = 0; blockStart < rows; blockStart += 32) {
        const int blockEnd = std::min(rows, blockStart + 32);
        QByteArray cells;
        // The first and last used column per row, both -1 while the row is empty.
        std::vector<std::pair<int, int>> extent(std::size_t(blockEnd - blockStart), {-1, -1});
        auto touch = [&](int r, int c) {
            auto& e = extent[std::size_t(r - blockStart)];
            e.first = e.first < 0 ? c : std::min(e.first, c);
            e.second = std::max(e.second, c);
        };
        for (int r = blockStart; r < blockEnd; ++r) {
            // Cells of this row and blanks of ranges from rows above, in column order.
            std::vector<std::pair<int, std::uint16_t>> blanks;
            // Runs before this row's own cells are added to `spanning`, so a range gives blanks
            // here only in the rows below its first. An entry is dropped after its last row.
            for (auto it = spanning.begin(); it != spanning.end();) {
                for (int col = it->column; col < it->column + it->columnSpan; ++col)
                    blanks.emplace_back(col, it->xf);
                it = it->lastRow == r ? spanning.erase(it) : it + 1;
            }
            const ExportCell *begin = nullptr, *end = nullptr;
            // With a streaming source this call can load a page, which is why addStyles() follows
            // it at once.
            if (!source.row(part.firstRow + r, &begin, &end, error))
                return false;
            addStyles();
            for (const ExportCell* i = begin; i != end; ++i) {
                const ExportCell& c = *i;
                // A range reaching past the part is cut at its last row. A cell in row 5, column
                // 2, spanning 3 rows and 2 columns gives a blank in column 3 of row 5, blanks in
                // columns 2 and 3 of rows 6 and 7, and the merged range 5, 7, 2, 3.
                const int rowSpan = std::min(c.rowSpan, rows - r);
                if (rowSpan > 1 || c.columnSpan > 1) {
                    std::uint16_t xf = 0;
                    if (!textXf(c.item->style, false, &xf, error))
                        return false;
                    for (int col = c.column + 1; col < c.column + c.columnSpan; ++col)
                        blanks.emplace_back(col, xf);
                    if (rowSpan > 1)
                        spanning.push_back({c.column, c.columnSpan, r + rowSpan - 1, xf});
                    merged.push_back({std::uint16_t(r), std::uint16_t(r + rowSpan - 1),
                                      std::uint16_t(c.column), std::uint16_t(c.column + c.columnSpan - 1)});
                }
            }
            // Merges the blanks with the row's cells so that records go out in column order, which
            // relies on the source giving the cells by ascending column. After the last cell `col`
            // becomes `cols`, which lets the remaining blanks out.
            std::sort(blanks.begin(), blanks.end());
            std::size_t b = 0;
            for (const ExportCell* i = begin;; ++i) {
                const int col = i != end ? i->column : cols;
                for (; b < blanks.size() && blanks[b].first < col; ++b) {
                    cellHeader(cells, B::Blank, 6, r, blanks[b].first, blanks[b].second);
                    touch(r, blanks[b].first);
                }
                if (i == end)
                    break;
                if (!cell(cells, sheet, *i, r, error) || !tick(error))
                    return false;
                touch(r, col);
            }
        }
        for (int r = blockStart; r < blockEnd; ++r) {
            const auto& e = extent[std::size_t(r - blockStart)];
            QByteArray d;
            B::u16(d, std::uint16_t(r));
            // The end is exclusive: a row using columns 2 to 5 stores 2 and 6, and an empty row
            // stores 0 and 0.
            B::u16(d, std::uint16_t(std::max(0, e.first)));
            B::u16(d, std::uint16_t(e.second + 1));
            // Row heights go out in twentieths of a point, so a height of 25.4 gives 72 points and
            // 1440. The clamp limits a row to 8192, or 409.6 points.
            B::u16(d, std::uint16_t(std::clamp(
                          std::lround(source.rowHeight(part.firstRow + r) * 72.0 / 25.4 * 20.0), 1L, 8192L)));
            B::u16(d, 0);
            B::u16(d, 0);
            B::u16(d, 0x0140);
            B::u16(d, 0x000F);
            s.record(B::Row, d);
        }
        // The collected cells already carry their record headers, so they are appended as raw
        // bytes. Clearing the stream after each block keeps memory use to about one block,
        // whatever the length of the sheet.
        s.bytes().append(cells);
        if (!out(s.bytes(), error))
            return false;
        s.bytes().clear();
    }

    if (!pictures(source, part, s, error))
        return false;

    QByteArray w2;
    // The two values differ only in the bits 0x0600, which are set for the first sheet of the
    // workbook alone.
    B::u16(w2, first ? 0x06B6 : 0x00B6);
    B::u16(w2, 0);
    B::u16(w2, 0);
    B::u16(w2, 64);
    B::u16(w2, 0);
    B::u16(w2, 0);
    B::u16(w2, 0);
    B::u32(w2, 0);
    s.record(B::Window2, w2);
    // A record holds at most 8224 bytes of data in BIFF8, and 1027 ranges of 8 bytes plus the
    // count make 8218. So 2500 ranges are written as 1027, 1027 and 446.
    for (std::size_t i = 0; i < merged.size(); i += 1027) {
        const std::size_t n = std::min<std::size_t>(1027, merged.size() - i);
        QByteArray d;
        B::u16(d, std::uint16_t(n));
        for (std::size_t k = i; k < i + n; ++k) {
            for (std::uint16_t v : merged[k])
                B::u16(d, v);
        }
        s.record(B::MergedCells, d);
    }
    s.record(B::Eof, QByteArray());
    return out(s.bytes(), error);
}

// Converts the pictures anchored in this part from an offset and a size into two corner cells, and
// appends the drawing to the sheet's stream. A picture belongs to the part holding its anchor row;
// if it reaches further down, its lower corner is cut at the part's last row.
bool Workbook::pictures(const ExportSheetRows& rows, const ExportSheetPart& part, B& s, QString* error) {
    const ExportSheet& sheet = rows.sheet();
    std::vector<XlsDrawing::Picture> pictures;
    const auto widths = [&sheet](int c) { return sheet.columnWidths[std::size_t(c)]; };
    const int columns = int(sheet.columnWidths.size());
    const auto heights = [&rows, &part](int r) { return rows.rowHeight(part.firstRow + r); };
    for (const ExportPicture& pic : sheet.pictures) {
        if (pic.row < part.firstRow || pic.row >= part.firstRow + part.rowCount || columns == 0)
            continue;
        const ExportItem& item = *pic.item;
        // The size test is written as a negation so that NaN fails it as well. Such pictures, and
        // those whose bytes give no blip, are left out without an error.
        if (item.image < 0 || item.image >= m_layout.images().size() ||
            !(item.width > 0 && item.height > 0 && std::isfinite(item.width) && std::isfinite(item.height)))
            continue;
        XlsDrawing::Picture p;
        p.blip = m_drawing.blip(item.image, m_layout.images().at(item.image).data);
        if (p.blip == 0)
            continue;
        // The row becomes relative to the part, as the drawing needs it; the `heights` function
        // adds part.firstRow again when it asks for a height.
        const int row = pic.row - part.firstRow;
        std::tie(p.column1, p.dx1) = reach(widths, columns, pic.column, pic.offsetX, 1024);
        std::tie(p.column2, p.dx2) = reach(widths, columns, pic.column, pic.offsetX + item.width, 1024);
        std::tie(p.row1, p.dy1) = reach(heights, part.rowCount, row, pic.offsetY, 256);
        std::tie(p.row2, p.dy2) = reach(heights, part.rowCount, row, pic.offsetY + item.height, 256);
        pictures.push_back(p);
    }
    // Checked before sheetDrawing(), which requires it. The limit counts only the pictures kept
    // for this part.
    if (pictures.size() > std::size_t(XlsDrawing::MaxPicturesPerSheet)) {
        *error = tr("A sheet of an Excel 2000 file holds at most %1 pictures; export the report with one "
                    "sheet per page.")
                     .arg(XlsDrawing::MaxPicturesPerSheet);
        return false;
    }
    m_drawing.sheetDrawing(s, pictures);
    return true;
}

// Writes everything that precedes the sheets. It must run after all of them are built, when the
// tables are complete and the size of each sheet is known. `names` and `sheetSizes` go together by
// position, in the order of the sheets in the spool.
bool Workbook::globals(const QStringList& names, const std::vector<qint64>& sheetSizes, const Sink& out,
                       QString* error) {
    B g;
    g.record(B::Bof, bof(0x0005));
    {
        QByteArray d;
        B::u16(d, 1200); // UTF-16
        g.record(B::Codepage, d);
    }
    {
        QByteArray d;
        for (std::uint16_t v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
            B::u16(d, v);
        g.record(B::Window1, d);
    }
    {
        QByteArray d;
        B::u16(d, 0); // dates count from 1900
        g.record(B::DateMode, d);
    }
    // Written four times as fonts 0 to 3; the fonts of m_fonts follow and are referred to from 5
    // on, as fontIndex() numbers them. Adding or removing a default here would shift every font
    // used by the cells.
    const FontKey defaultFont{QStringLiteral("Arial"), 200, false, false, false, false, kAutoColor};
    for (int i = 0; i < 4; ++i)
        g.record(B::Font, fontRecord(defaultFont));
    for (const FontKey& f : m_fonts)
        g.record(B::Font, fontRecord(f));
    for (int i = 0; i < m_formats.size(); ++i) {
        QByteArray d;
        B::u16(d, std::uint16_t(kFirstCustomFormat + i));
        B::longString(d, m_formats.at(i));
        g.record(B::Format, d);
    }
    // Fifteen style formats, the default cell format, then the cells' own.
    g.record(B::Xf, xfRecord(0, 0, true, 0x20, 0x00, 0, 0, 64 | 65 << 7));
    // With the record before this loop and the default cell format after it, these take indices 0
    // to 15. The count is tied to kFirstCellXf.
    for (int i = 1; i < 15; ++i)
        g.record(B::Xf, xfRecord(0, 0, true, 0x20, 0xF4, 0, 0, 64 | 65 << 7));
    g.record(B::Xf, xfRecord(0, 0, false, 0x20, 0x00, 0, 0, 64 | 65 << 7));
    for (const QByteArray& xf : m_xfs)
        g.record(B::Xf, xf);
    {
        QByteArray d;
        B::u16(d, 0x8000);
        B::u8(d, 0);
        B::u8(d, 0xFF);
        g.record(B::Style, d);
    }
    g.record(B::Palette, m_palette.record());
    std::vector<qint64> offsets;
    if (!m_drawing.isEmpty())
        g.record(0x00EB, m_drawing.drawingGroup()); // MSODRAWINGGROUP
    for (const QString& name : names) {
        // The position of the sheet's start offset: just behind the 4 bytes of type and length of
        // the record about to be written. It is 0 for now and patched below, once the size of all
        // globals is known.
        offsets.push_back(g.size() + 4);
        QByteArray d;
        B::u32(d, 0);
        B::u16(d, 0);
        B::shortString(d, name);
        g.record(B::BoundSheet, d);
    }
    // The shared strings' size (which the sheets' offsets need) is counted from their lengths; they
    // go out read back from their spool, rather than held.
    const qint64 sst = g.size();
    // With an empty sink this call only measures. It gets the same strings, count and start
    // position as the writing call further down, so the two results can be compared.
    const qint64 sstSize = B::sharedStrings(m_strings, m_stringReferences, sst, {});
    B eof;
    eof.record(B::Eof, QByteArray());
    // Offsets count from the start of the workbook stream. If the strings start at 3000 and take
    // 500 bytes, the 4-byte EOF puts the first sheet at 3504; if that one has 2000 bytes, the
    // second starts at 5504.
    qint64 position = sst + sstSize + eof.size();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        g.patch32(offsets[i], std::uint32_t(position));
        position += sheetSizes[i];
    }
    // The offsets must be patched before this point, because the bytes leave memory here.
    if (!out(g.bytes(), error))
        return false;
    g.bytes().clear();
    // Tells the two causes of a negative result apart. If `out` refused, it has already set the
    // error, which must not be replaced by the string spool's message.
    bool refused = false;
    const qint64 sent = B::sharedStrings(m_strings, m_stringReferences, sst, [&](const QByteArray& b) {
        refused = refused || !out(b, error);
        return !refused;
    });
    if (sent < 0) {
        if (!refused)
            *error =
                tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_fileName), m_strings.errorString());
        return false;
    }
    // The sheet offsets were computed from the measured size and are already written, so any
    // difference would make them point to the wrong place.
    if (sent != sstSize) {
        *error = tr("The workbook could not be written: the shared strings changed while written.");
        return false;
    }
    return out(eof.bytes(), error);
}

// The compound file with its one "Workbook" stream, written through QSaveFile: dropped unless
// commit() succeeds.
class CompoundFile {
public:
    explicit CompoundFile(const QString& fileName) : m_name(fileName), m_file(fileName) {}
    ~CompoundFile() { close(); }

    bool open(QString* error) {
        static std::once_flag once;
        // The libgsf library is initialised once per process, also when several exports start at
        // the same time.
        std::call_once(once, [] { gsf_init(); });
        if (!m_file.open(QIODevice::WriteOnly))
            return fail(error, m_file.errorString());
        // The gsf output owns the stream it gets and closes it. Working on a duplicate descriptor
        // leaves the QSaveFile's own handle open, which commit() still needs for its durable save.
        const int fd = ::dup(m_file.handle());
        FILE* stream = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
        if (!stream) {
            if (fd >= 0)
                ::close(fd);
            return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
        }
        m_sink = gsf_output_stdio_new_FILE(QFile::encodeName(m_name).constData(), stream, FALSE);
        m_ole = gsf_outfile_msole_new(m_sink);
        m_stream = gsf_outfile_new_child(m_ole, "Workbook", FALSE);
        return m_stream != nullptr || fail(error, QString());
    }

    bool write(const QByteArray& bytes, QString* error) {
        if (!gsf_output_write(m_stream, gsf_off_t(bytes.size()),
                              reinterpret_cast<const guint8*>(bytes.constData())))
            return fail(error, QString());
        // The count decides in commit() whether the stream has to be padded.
        m_written += bytes.size();
        return true;
    }

    // Ends the workbook stream, adds the document summary (title, creation time) and renames the
    // file into place.
    bool commit(const QString& title, const QDateTime& created, QString* error) {
        // Streams below 4096 bytes would go to the compound file's small blocks, which some readers
        // of workbooks do not expect: pad the stream past that size after its last EOF.
        if (m_written < 4096 && !write(QByteArray(4096 - m_written, '\0'), error))
            return false;
        bool ok = gsf_output_close(m_stream);
        g_object_unref(m_stream);
        // Cleared so that close() does not close and release the stream a second time.
        m_stream = nullptr;
        if (ok) {
            GsfDocMetaData* meta = gsf_doc_meta_data_new();
            // The metadata object takes over the name and the value passed to it, hence the copies
            // made with g_strdup and g_new0 and no release of them here.
            GValue* titleValue = g_new0(GValue, 1);
            g_value_init(titleValue, G_TYPE_STRING);
            g_value_set_string(titleValue, title.toUtf8().constData());
            gsf_doc_meta_data_insert(meta, g_strdup(GSF_META_NAME_TITLE), titleValue);
            GsfTimestamp* stamp = gsf_timestamp_new();
            // A time before 1970 is stored as 0; cast to an unsigned number directly, it would
            // become a huge one.
            gsf_timestamp_set_time(stamp, guint64(std::max<qint64>(0, created.toSecsSinceEpoch())));
            GValue* timeValue = g_new0(GValue, 1);
            g_value_init(timeValue, GSF_TIMESTAMP_TYPE);
            gsf_timestamp_to_value(stamp, timeValue);
            gsf_timestamp_free(stamp);
            gsf_doc_meta_data_insert(meta, g_strdup(GSF_META_NAME_DATE_CREATED), timeValue);
            GsfOutput* summary = gsf_outfile_new_child(m_ole, "\005SummaryInformation", FALSE);
            ok = summary && gsf_doc_meta_data_write_to_msole(meta, summary, FALSE);
            if (summary) {
                // The close stands on the left so that it runs even after a failed write.
                ok = gsf_output_close(summary) && ok;
                g_object_unref(summary);
            }
            g_object_unref(meta);
        }
        // Everything of the compound file must be closed before the rename, as its directory and
        // allocation tables are written on closing and the stdio buffer is flushed then. close()
        // stands first so that it runs even when `ok` is already false.
        if (!close() || !ok)
            return fail(error, QString());
        if (!platform::commitDurably(m_file))
            return fail(error, m_file.errorString());
        return true;
    }

    qint64 written() const { return m_written; }

private:
    // Releases from the inside out: the stream, the compound file, then the sink below it. Each
    // pointer is cleared, so a second call, as from the destructor after commit(), does nothing
    // and returns true. A failure in one step does not stop the others.
    bool close() {
        bool ok = true;
        if (m_stream) {
            ok = gsf_output_close(m_stream) && ok;
            g_object_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_ole) {
            ok = gsf_output_close(GSF_OUTPUT(m_ole)) && ok;
            g_object_unref(m_ole);
            m_ole = nullptr;
        }
        if (m_sink) {
            // Closing the compound file closes its sink as well.
            if (!gsf_output_is_closed(m_sink))
                ok = gsf_output_close(m_sink) && ok;
            g_object_unref(m_sink);
            m_sink = nullptr;
        }
        return ok;
    }

    // Always returns false, so that callers can set the message and return in one statement.
    bool fail(QString* error, const QString& reason) {
        *error = reason.isEmpty() ? tr("Cannot write %1.").arg(QDir::toNativeSeparators(m_name))
                                  : tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_name), reason);
        return false;
    }

    QString m_name;
    QSaveFile m_file;
    GsfOutput* m_sink = nullptr;
    GsfOutfile* m_ole = nullptr;
    GsfOutput* m_stream = nullptr;
    qint64 m_written = 0;
};

// Runs the whole export; any step that fails sets `*error` and returns false, leaving an existing
// target as it was. `error` must not be null, which the public functions see to.
bool Workbook::run(const QString& fileName, QString* error) {
    ExportGrid grid(m_layout, m_options, XlsExport::MaxRows, XlsExport::MaxColumns);
    m_total = m_layout.itemCount();
    m_styleXfs.resize(std::size_t(m_layout.styles().size()));

    // The globals come first in the stream but hold what the sheets use (fonts, formats, cell
    // formats, strings) and where each sheet starts. The sheets' records are made first, block by
    // block, into a spool file beside the target; the globals follow them into the workbook, then
    // the spooled sheets, so that the workbook is never held in memory and no sheet is made twice.
    QTemporaryFile spool(QFileInfo(fileName).absoluteDir().filePath(
        QStringLiteral(".%1.XXXXXX.sheets").arg(QFileInfo(fileName).fileName())));
    const auto spoolFailed = [&]() {
        *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), spool.errorString());
        return false;
    };
    if (!spool.open())
        return spoolFailed();
    m_fileName = fileName;
    m_stringSpool.setFileTemplate(QFileInfo(fileName).absoluteDir().filePath(
        QStringLiteral(".%1.XXXXXX.strings").arg(QFileInfo(fileName).fileName())));
    if (!m_stringSpool.open()) {
        *error =
            tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), m_stringSpool.errorString());
        return false;
    }
    // Ignores the error pointer it is handed, as spoolFailed() writes to the one of run(), which
    // is the same. A short write counts as a failure.
    const Sink toSpool = [&spool, &spoolFailed](const QByteArray& b, QString*) {
        return spool.write(b) == b.size() || spoolFailed();
    };
    QStringList names;
    std::vector<qint64> sizes;
    // A report without sources still gets one pass, giving a workbook with a single empty sheet
    // named "Page 1".
    const int sources = std::max(1, grid.sourceCount());
    // One sheet from pages loaded one at a time.
    std::unique_ptr<ExportSheetStream> stream;
    if (m_load && m_options.sheets == ExportOptions::SingleSheet && grid.sourceCount() > 0) {
        stream = std::make_unique<ExportSheetStream>(m_layout, m_load, m_options, XlsExport::MaxRows,
                                                     XlsExport::MaxColumns, m_loadBoxes);
        // Must succeed before any row is asked for; addStyles() follows because measuring may load
        // pages.
        if (!stream->measure(error))
            return false;
        addStyles();
    }
    m_drawing.beginPass();
    for (int src = 0; src < sources; ++src) {
        ExportSheet sheet;
        // Without streaming, a source's page is loaded just before the grid is built from it.
        if (!stream && m_load && grid.sourceCount() > 0) {
            if (!m_load(src, error))
                return false;
            addStyles();
        }
        if (!stream && grid.sourceCount() == 0)
            sheet.name = QStringLiteral("Page 1");
        else if (!stream && !grid.build(src, &sheet, error))
            return false;
        ExportBuiltRows built(sheet);
        ExportSheetRows& rows = stream ? static_cast<ExportSheetRows&>(*stream) : built;
        for (const ExportSheetPart& part : rows.parts(XlsExport::MaxRows)) {
            // The size of a sheet is the distance the spool moves while it is written, so nothing
            // else may write to the spool in between. An empty `sizes` marks the first sheet.
            const qint64 before = spool.pos();
            if (!buildSheet(rows, part, sizes.empty(), toSpool, error))
                return false;
            ExportGrid::sheetName(part.name, &names);
            sizes.push_back(spool.pos() - before);
        }
    }
    // The spool is now read back from its start, so buffered data has to be on file first.
    if (!spool.flush() || !spool.seek(0))
        return spoolFailed();

    // Opened only now, so a report that fails while its sheets are made never starts on the
    // target.
    CompoundFile file(fileName);
    if (!file.open(error))
        return false;
    if (!globals(
            names, sizes, [&file](const QByteArray& b, QString* e) { return file.write(b, e); }, error))
        return false;
    // Copies in pieces of at most 1 MiB and subtracts what was really read. An empty read with
    // bytes still expected is reported as a failure; otherwise the loop would not end.
    for (qint64 left = spool.size(); left > 0;) {
        const QByteArray chunk = spool.read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            return spoolFailed();
        if (!file.write(chunk, error))
            return false;
        left -= chunk.size();
    }
    // The last chance to cancel: the call reports the full total, and a refusal here still leaves
    // the target unreplaced.
    if (m_options.progress && !m_options.progress(m_total, m_total)) {
        *error = ExportFile::cancelledMessage();
        return false;
    }
    return file.commit(m_layout.title(), ExportFile::creationTime(m_options), error);
}

} // namespace

// For a layout whose pages are already there: without a load function, run() builds every sheet
// from the layout as it is. The local string takes the message when the caller passes no `error`,
// since the code below writes to it without checking.
bool XlsExport::write(const ExportLayout& layout, const QString& fileName, const ExportOptions& options,
                      QString* error) {
    QString dummy;
    Workbook workbook(layout, options);
    return workbook.run(fileName, error ? error : &dummy);
}

bool XlsExport::write(const ExportLayout& layout, const std::function<bool(int, QString*)>& loadPage,
                      const QString& fileName, const ExportOptions& options, QString* error) {
    return write(layout, loadPage, {}, fileName, options, error);
}

// `loadPage` gets the source's number and returns false, with a message, to stop the export. Both
// functions are called only during this call; `loadBoxes` is used only when a single sheet is
// streamed from the pages.
bool XlsExport::write(const ExportLayout& layout, const std::function<bool(int, QString*)>& loadPage,
                      const std::function<bool(int, QString*)>& loadBoxes, const QString& fileName,
                      const ExportOptions& options, QString* error) {
    QString dummy;
    Workbook w(layout, options, loadPage, loadBoxes);
    return w.run(fileName, error ? error : &dummy);
}

} // namespace platform
