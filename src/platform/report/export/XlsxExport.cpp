/*
 * Turns a laid-out report into a workbook through libxlsxwriter. One writer serves one export: it
 * makes the workbook in a temporary file, sends each sheet's columns, rows and pictures, closes
 * the workbook and then commits the file. The items come from a filled layout or from a loader
 * that brings pages in during the run. Formats are made on first use and shared by the sheets; as
 * loading can add styles, the format table is grown again after pages are loaded.
 */
#include "platform/report/export/XlsxExport.h"

#include "platform/report/export/ExportFile.h"
#include "platform/report/export/ExportFormat.h"
#include "platform/report/export/ExportGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace platform {

namespace {

constexpr int kMaxCellText = 32767;

// There are 72 points and 25.4 mm to the inch, so a 12.7 mm row is 36 points high.
double mmToPoints(double mm) {
    return mm * 72.0 / 25.4;
}
double mmToPixels(double mm) {
    return mm * 96.0 / 25.4;
}

// Drops the alpha byte, so 0xff336699 becomes 0x336699. Plain 0 means "no colour set" to
// libxlsxwriter, so black goes out as the library's own constant.
lxw_color_t lxwColor(const QColor& c) {
    const lxw_color_t rgb = lxw_color_t(c.rgb() & 0xffffff);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// Excel has named line styles instead of widths, so the width falls into three steps: 1.4 gives
// thin, 1.5 and 2.4 give medium, 2.5 gives thick.
uint8_t borderStyle(double width) {
    if (width < 1.5)
        return LXW_BORDER_THIN;
    if (width < 2.5)
        return LXW_BORDER_MEDIUM;
    return LXW_BORDER_THICK;
}

QString tr(const char* text) {
    return QCoreApplication::translate("XlsxExport", text);
}

// Keeps references to the layout and options, which must outlive it, and owns the workbook until
// run() hands it to workbook_close().
class Writer {
public:
    using LoadPage = std::function<bool(int, QString*)>;
    Writer(const ExportLayout& layout, const ExportOptions& options, LoadPage load = {},
           LoadPage loadBoxes = {})
        : m_layout(layout), m_options(options), m_load(std::move(load)), m_loadBoxes(std::move(loadBoxes)) {}
    ~Writer() {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }

    bool run(const QString& fileName, QString* error);

private:
    lxw_format* format(int style, const QString& code, bool wrap);
    // Cached per style: the format of a text (plain or wrapped) and of a number or date (null when
    // the display format has no number format).
    lxw_format* textFormat(int style, bool wrap);
    lxw_format* valueFormat(const ExportItem& item);
    bool writeSheet(ExportSheetRows& rows, const ExportSheetPart& part, QString* error);
    void addStyles();
    bool writeCell(lxw_worksheet* ws, const ExportSheet& sheet, const ExportCell& cell, int row,
                   QString* error);
    bool check(lxw_error err, QString* error);
    bool tick(QString* error);

    const ExportLayout& m_layout;
    const ExportOptions& m_options;
    LoadPage m_load;
    LoadPage m_loadBoxes;
    lxw_workbook* m_workbook = nullptr;
    // Keyed by style index, number format code and wrap. The formats belong to the workbook, so
    // they are not freed here and the pointers end with it.
    std::map<std::tuple<int, QString, bool>, lxw_format*> m_formats;
    struct StyleFormats {
        lxw_format* text[2] = {nullptr, nullptr};
        lxw_format* value[3] = {nullptr, nullptr, nullptr};
        bool valueResolved[3] = {false, false, false};
    };
    std::vector<StyleFormats> m_styleFormats;
    QStringList m_sheetNames;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

bool Writer::check(lxw_error err, QString* error) {
    if (err == LXW_NO_ERROR)
        return true;
    *error = tr("The spreadsheet could not be written: %1").arg(QString::fromUtf8(lxw_strerror(err)));
    return false;
}

// Counts one cell or picture. The mask calls back at item 1024, 2048 and so on, so a cancel can be
// noticed up to 1023 items late.
bool Writer::tick(QString* error) {
    ++m_done;
    if (m_options.progress && (m_done & 1023) == 0 && !m_options.progress(m_done, m_total)) {
        *error = ExportFile::cancelledMessage();
        return false;
    }
    return true;
}

lxw_format* Writer::format(int styleIndex, const QString& code, bool wrap) {
    const auto key = std::make_tuple(styleIndex, code, wrap);
    const auto found = m_formats.find(key);
    if (found != m_formats.end())
        return found->second;
    const ExportStyle& s = m_layout.style(styleIndex);
    lxw_format* f = workbook_add_format(m_workbook);
    format_set_font_name(f, s.fontFamily.isEmpty() ? "Arial" : s.fontFamily.left(31).toUtf8().constData());
    // The finite test comes first because clamp would let NaN through. NaN or infinity gives 10
    // points, 0.5 gives 1 and 500 gives 409.
    format_set_font_size(f, std::isfinite(s.fontSize) ? std::clamp(s.fontSize, 1.0, 409.0) : 10.0);
    if (s.bold)
        format_set_bold(f);
    if (s.italic)
        format_set_italic(f);
    if (s.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.strikeOut)
        format_set_font_strikeout(f);
    if ((s.textColor.rgb() & 0xffffff) != 0)
        format_set_font_color(f, lxwColor(s.textColor));
    // An invalid or fully transparent colour leaves the cell unfilled. A half-transparent one is
    // painted solid, since lxwColor() drops the alpha.
    if (s.fillColor.isValid() && s.fillColor.alpha() > 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxwColor(s.fillColor));
    }
    const uint8_t border = borderStyle(s.frameWidth);
    const lxw_color_t borderColor = lxwColor(s.frameColor);
    if (s.frameSides & ExportStyle::LeftSide) {
        format_set_left(f, border);
        format_set_left_color(f, borderColor);
    }
    if (s.frameSides & ExportStyle::TopSide) {
        format_set_top(f, border);
        format_set_top_color(f, borderColor);
    }
    if (s.frameSides & ExportStyle::RightSide) {
        format_set_right(f, border);
        format_set_right_color(f, borderColor);
    }
    if (s.frameSides & ExportStyle::BottomSide) {
        format_set_bottom(f, border);
        format_set_bottom_color(f, borderColor);
    }
    switch (s.hAlign) {
    case ExportStyle::Left:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case ExportStyle::Center:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case ExportStyle::Right:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    case ExportStyle::Justify:
        format_set_align(f, LXW_ALIGN_JUSTIFY);
        break;
    }
    // The library keeps horizontal and vertical alignment apart though one function sets both, so
    // this call does not undo the one above.
    format_set_align(f, s.vAlign == ExportStyle::Top      ? LXW_ALIGN_VERTICAL_TOP
                        : s.vAlign == ExportStyle::Middle ? LXW_ALIGN_VERTICAL_CENTER
                                                          : LXW_ALIGN_VERTICAL_BOTTOM);
    // Excel shows a line break inside a cell only with wrapping on, so writeCell() asks for it
    // even if the style does not.
    if (s.wordWrap || wrap)
        format_set_text_wrap(f);
    if (!code.isEmpty())
        format_set_num_format(f, code.toUtf8().constData());
    m_formats.emplace(key, f);
    return f;
}

lxw_format* Writer::textFormat(int style, bool wrap) {
    StyleFormats& f = m_styleFormats[std::size_t(std::clamp<int>(style, 0, int(m_styleFormats.size()) - 1))];
    lxw_format*& slot = f.text[wrap ? 1 : 0];
    if (!slot)
        slot = format(style, QString(), wrap);
    return slot;
}

// Picks one of three slots by the item's variant. A display format without a number format leaves
// the slot null, and valueResolved remembers that answer too; writeCell() then falls back to text.
lxw_format* Writer::valueFormat(const ExportItem& item) {
    const int style = std::clamp<int>(item.style, 0, int(m_styleFormats.size()) - 1);
    StyleFormats& f = m_styleFormats[std::size_t(style)];
    const QString& displayFormat = m_layout.style(style).displayFormat;
    const int k = ExportFormat::valueVariant(item, displayFormat);
    if (!f.valueResolved[k]) {
        QString code;
        if (ExportFormat::numberFormat(item.kind, displayFormat, &code, k == 2))
            f.value[k] = format(style, code, false);
        f.valueResolved[k] = true;
    }
    return f.value[k];
}

// A number or date goes out as a value only if it is finite, has a number format and its cell's
// extra is negative. Otherwise the sheet's text for the cell is written.
bool Writer::writeCell(lxw_worksheet* ws, const ExportSheet& sheet, const ExportCell& cell, int sheetRow,
                       QString* error) {
    const ExportItem& item = *cell.item;
    const auto row = lxw_row_t(sheetRow);
    const auto col = lxw_col_t(cell.column);
    if (item.kind == ExportItem::Number || item.kind == ExportItem::Date) {
        lxw_format* f = cell.extra < 0 && std::isfinite(item.value) ? valueFormat(item) : nullptr;
        if (f)
            return check(worksheet_write_number(ws, row, col,
                                                item.kind == ExportItem::Date
                                                    ? ExportFormat::spreadsheetSerial(item.value)
                                                    : item.value,
                                                f),
                         error);
    }
    const QString text = sheet.text(cell);
    if (text.size() > kMaxCellText) {
        *error = tr("A text of %1 characters does not fit into a spreadsheet cell (at most %2).")
                     .arg(text.size())
                     .arg(kMaxCellText);
        return false;
    }
    lxw_format* f = textFormat(item.style, text.contains(QLatin1Char('\n')));
    // An empty cell is still written, as a blank with a format, so that its fill and frame show.
    if (text.isEmpty())
        return check(worksheet_write_blank(ws, row, col, f), error);
    return check(worksheet_write_string(ws, row, col, text.toUtf8().constData(), f), error);
}

// The table grows and never shrinks, so formats already made keep their slots. It must run before
// a newly loaded style is used, or the index would be clamped to an older style's slot.
void Writer::addStyles() {
    m_styleFormats.resize(std::max(m_styleFormats.size(), std::size_t(m_layout.styles().size())));
}

// Writes one part of a sheet from top to bottom. Rows are counted from 0 within the part: with
// firstRow 1048576, source row 1048581 becomes row 5 here.
bool Writer::writeSheet(ExportSheetRows& rows, const ExportSheetPart& part, QString* error) {
    const ExportSheet& sheet = rows.sheet();
    lxw_worksheet* ws = workbook_add_worksheet(
        m_workbook, ExportGrid::sheetName(part.name, &m_sheetNames).toUtf8().constData());
    if (!ws) {
        *error = tr("The spreadsheet could not be written: a sheet could not be added.");
        return false;
    }
    for (std::size_t c = 0; c < sheet.columnWidths.size(); ++c) {
        const double px = std::clamp(mmToPixels(sheet.columnWidths[c]), 1.0, 1790.0);
        if (!check(worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c), uint32_t(std::lround(px)),
                                               nullptr),
                   error))
            return false;
    }

    // Rows go out in order (constant-memory mode writes a row when the next one begins). A range
    // that spans rows is padded with formatted blanks row by row and registered at its last row,
    // when its earlier rows are already written; one that spans only columns is registered first and
    // its value written over the first cell.
    struct Open {
        int style, column, columnSpan;
        int firstRow, lastRow;
    };
    // Ranges begun in an earlier row and not yet finished. They hold plain numbers instead of cell
    // pointers, because a loader may drop the items of earlier pages before a range ends.
    std::vector<Open> open;
    for (int r = 0; r < part.rowCount; ++r) {
        const ExportCell *begin = nullptr, *end = nullptr;
        if (!rows.row(part.firstRow + r, &begin, &end, error))
            return false;
        addStyles();
        const double height = rows.rowHeight(part.firstRow + r);
        if (!check(worksheet_set_row(ws, lxw_row_t(r), std::min(409.0, mmToPoints(height)), nullptr), error))
            return false;
        for (auto it = open.begin(); it != open.end();) {
            lxw_format* f = textFormat(it->style, false);
            for (int col = it->column; col < it->column + it->columnSpan; ++col)
                worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(col), f);
            if (it->lastRow == r) {
                // The range cannot blank its own value here: its first row has already been
                // written out, and the library no longer changes it.
                worksheet_merge_range(ws, lxw_row_t(it->firstRow), lxw_col_t(it->column), lxw_row_t(r),
                                      lxw_col_t(it->column + it->columnSpan - 1), "", f);
                it = open.erase(it);
            } else {
                ++it;
            }
        }
        for (const ExportCell* cell = begin; cell != end; ++cell) {
            const ExportCell& c = *cell;
            // A span is cut at the end of the part: with 2 rows left, a cell that spans 5 rows
            // spans 2 here.
            const int rowSpan = std::min(c.rowSpan, part.rowCount - r);
            lxw_format* blank = textFormat(c.item->style, false);
            if (rowSpan == 1 && c.columnSpan > 1) {
                if (!check(worksheet_merge_range(ws, lxw_row_t(r), lxw_col_t(c.column), lxw_row_t(r),
                                                 lxw_col_t(c.column + c.columnSpan - 1), "", blank),
                           error))
                    return false;
            } else if (rowSpan > 1) {
                // The first column is left out because it gets the value. A cell at row 10, column
                // 2, that is 3 columns wide and 4 rows high pads columns 3 and 4 here and is
                // listed for rows 10 to 13; the loop above then pads columns 2 to 4 in rows 11 to
                // 13.
                for (int col = c.column + 1; col < c.column + c.columnSpan; ++col)
                    worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(col), blank);
                open.push_back({c.item->style, c.column, c.columnSpan, r, r + rowSpan - 1});
            }
            if (!writeCell(ws, sheet, c, r, error) || !tick(error))
                return false;
        }
    }

    for (const ExportPicture& pic : sheet.pictures) {
        // The range is half open, so a picture whose row lies on the border between two parts goes
        // on the later one only.
        if (pic.row < part.firstRow || pic.row >= part.firstRow + part.rowCount)
            continue;
        const ExportItem& item = *pic.item;
        if (item.image < 0 || item.image >= m_layout.images().size())
            continue;
        // Written as a negated test so that NaN, which fails every comparison, is skipped along
        // with zero and negative sizes.
        if (!(item.width > 0 && item.height > 0 && std::isfinite(item.width) && std::isfinite(item.height)))
            continue;
        const ExportImage& image = m_layout.images().at(item.image);
        lxw_image_options opt{};
        opt.x_offset = int32_t(std::lround(mmToPixels(pic.offsetX)));
        opt.y_offset = int32_t(std::lround(mmToPixels(pic.offsetY)));
        // The scale is the wanted size in pixels over the image's own: 50.8 mm is 192 pixels, so
        // an image 384 pixels wide gets 0.5. An image of unknown size keeps 1.0, which avoids a
        // division by zero.
        opt.x_scale = image.pixelSize.width() > 0 ? mmToPixels(item.width) / image.pixelSize.width() : 1.0;
        opt.y_scale = image.pixelSize.height() > 0 ? mmToPixels(item.height) / image.pixelSize.height() : 1.0;
        opt.description = const_cast<char*>("");
        if (!check(worksheet_insert_image_buffer_opt(
                       ws, lxw_row_t(pic.row - part.firstRow), lxw_col_t(pic.column),
                       reinterpret_cast<const unsigned char*>(image.data.constData()),
                       std::size_t(image.data.size()), &opt),
                   error))
            return false;
        if (!tick(error))
            return false;
    }
    return true;
}

bool Writer::run(const QString& fileName, QString* error) {
    ExportFile file(fileName);
    if (!file.open(error))
        return false;
    const QByteArray path = QFile::encodeName(file.temporaryPath());
    lxw_workbook_options opts{};
    // Binds writeSheet() to row order: once a later row has begun, an earlier one cannot be
    // written again.
    opts.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(path.constData(), &opts);
    if (!m_workbook) {
        *error = tr("Cannot write %1.").arg(QDir::toNativeSeparators(fileName));
        return false;
    }

    // Named copies, because props holds bare pointers into them that must stay valid until the
    // properties have been set.
    const QByteArray title = m_layout.title().toUtf8();
    const QByteArray author = m_layout.author().toUtf8();
    lxw_doc_properties props{};
    props.title = const_cast<char*>(title.constData());
    props.author = const_cast<char*>(author.constData());
    props.created = time_t(ExportFile::creationTime(m_options).toSecsSinceEpoch());
    if (!check(workbook_set_properties(m_workbook, &props), error))
        return false;

    m_styleFormats.resize(std::size_t(m_layout.styles().size()));
    ExportGrid grid(m_layout, m_options, XlsxExport::MaxRows, XlsxExport::MaxColumns);
    m_total = m_layout.itemCount();
    if (grid.sourceCount() == 0) {
        ExportSheet empty;
        empty.name = QStringLiteral("Page 1");
        ExportBuiltRows rows(empty);
        if (!writeSheet(rows, empty.parts(XlsxExport::MaxRows).front(), error))
            return false;
    } else if (m_load && m_options.sheets == ExportOptions::SingleSheet) {
        // The pages are read twice: once for the rows and columns, then as the rows are written.
        ExportSheetStream rows(m_layout, m_load, m_options, XlsxExport::MaxRows, XlsxExport::MaxColumns,
                               m_loadBoxes);
        // Column widths are set before a sheet's first row, and the split into parts must be known
        // by then too, so measuring has to come first.
        if (!rows.measure(error))
            return false;
        addStyles();
        for (const ExportSheetPart& part : rows.parts(XlsxExport::MaxRows)) {
            if (!writeSheet(rows, part, error))
                return false;
        }
    } else {
        for (int s = 0; s < grid.sourceCount(); ++s) {
            if (m_load) {
                if (!m_load(s, error))
                    return false;
                addStyles();
            }
            // Lives for one turn of the loop, so its cells' pointers to items are gone before the
            // next load may drop those items.
            ExportSheet sheet;
            if (!grid.build(s, &sheet, error))
                return false;
            ExportBuiltRows rows(sheet);
            for (const ExportSheetPart& part : rows.parts(XlsxExport::MaxRows)) {
                if (!writeSheet(rows, part, error))
                    return false;
            }
        }
    }
    // workbook_close() frees the workbook even when it fails. With the pointer cleared first, the
    // destructor cannot free it again.
    lxw_workbook* wb = m_workbook;
    m_workbook = nullptr;
    if (!check(workbook_close(wb), error))
        return false;
    // Reports the full total, since the counter may have stopped between multiples of 1024. The
    // callback can still cancel, as the file is not committed yet.
    if (m_options.progress && !m_options.progress(m_total, m_total)) {
        *error = ExportFile::cancelledMessage();
        return false;
    }
    return file.commit(error);
}

} // namespace

bool XlsxExport::write(const ExportLayout& layout, const QString& fileName, const ExportOptions& options,
                       QString* error) {
    // The writer sets *error without testing the pointer, so a caller that passes null gets this
    // string in its place.
    QString dummy;
    Writer writer(layout, options);
    return writer.run(fileName, error ? error : &dummy);
}

bool XlsxExport::write(const ExportLayout& layout, const std::function<bool(int, QString*)>& loadPage,
                       const QString& fileName, const ExportOptions& options, QString* error) {
    return write(layout, loadPage, {}, fileName, options, error);
}

bool XlsxExport::write(const ExportLayout& layout, const std::function<bool(int, QString*)>& loadPage,
                       const std::function<bool(int, QString*)>& loadBoxes, const QString& fileName,
                       const ExportOptions& options, QString* error) {
    QString dummy;
    Writer w(layout, options, loadPage, loadBoxes);
    return w.run(fileName, error ? error : &dummy);
}

} // namespace platform
