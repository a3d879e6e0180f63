#pragma once

#include "platform/report/export/ExportOptions.h"
#include "platform/report/export/ExportPage.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {

// The content that the spreadsheet exports (XlsxExport, XlsExport) write: the prepared pages of a
// report reduced to positioned items, each a text, a number, a date or an image, with its look.
// Nothing here knows the report engine; the engine fills an ExportLayout from its prepared pages
// and hands it to a writer:
//
//     ExportLayout layout;
//     layout.setTitle("Section 1");
//     ExportStyle s;                       // Arial 10, black, no fill, no frame, top-left
//     s.bold = true;
//     s.frameSides = ExportStyle::AllSides;
//     const int bold = layout.addStyle(s); // equal styles share one index
//     ExportStyle n;
//     n.hAlign = ExportStyle::Right;
//     n.displayFormat = "#,##0.00";
//     const int money = layout.addStyle(n);
//     ExportPage& page = layout.addPage(QSizeF(210, 297));
//     page.addText(QRectF(10, 10, 60, 5), "Plate", bold);
//     page.addNumber(QRectF(70, 10, 30, 5), 1234.5, "1.234,50", money);
//     QString error;
//     if (!XlsxExport::write(layout, "/tmp/out.xlsx", ExportOptions(), &error)) ...
//
// Units and coordinates. Every rectangle is in millimetres from the top-left corner of its page,
// x to the right and y downwards; the page size is in millimetres too. Frame widths and font sizes
// are in points.
//
// Items. One per text object (or picture) of a prepared page, in any order:
// - Text: `text` is the text as shown (lines separated by '\n').
// - Number: `value` is the number, `text` the text as the report shows it (written only when the
//   display format cannot be expressed as a spreadsheet number format). The cell holds the number
//   and shows it through the style's displayFormat.
// - Date: `value` is a date-time serial (days since 1899-12-30, the fraction the time of day),
//   `text` as for numbers; the style's displayFormat is a date pattern. Give an item the Date kind
//   only when its display format is a date or time format; a date shown through a text format is a
//   Text item.
// - Image: `image` indexes ExportLayout::images() (encoded PNG or JPEG bytes); the picture is
//   stretched into the rectangle. Charts come as images rendered at the export's resolution.
//
// Styles. ExportStyle holds the font, the text colour, the fill (an invalid colour: none), the frame
// (which sides, colour, width), the alignment, word wrap and the display format. Display formats
// use the report's pattern letters:
// - numbers: a FormatFloat pattern ("0.00", "#,##0.0", "0.###E+00", sections with ';', quoted
//   literals) or a Format specifier ("%2.2f", "%.3n", "%d", "%g", "%e", "%m"); empty: general.
// - dates: d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn (minutes), s ss, z zzz (milliseconds),
//   am/pm, ampm, '/' ':' and quoted literals; "c", "ddddd", "dddddd", "t" and "tt" stand for the
//   short date, long date and time formats and are best expanded by the caller from its own format
//   settings (ExportFormat uses dd/mm/yyyy and hh:nn:ss for them); empty: the short date, followed
//   by the time for a value with a time of day.
//
// Memory: an item is a few dozen bytes plus its text; styles and images are stored once.
struct ExportStyle {
    enum HAlign : std::uint8_t { Left, Center, Right, Justify };
    enum VAlign : std::uint8_t { Top, Middle, Bottom };
    enum Side : std::uint8_t {
        NoSides = 0,
        LeftSide = 1,
        TopSide = 2,
        RightSide = 4,
        BottomSide = 8,
        AllSides = 15
    };

    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor textColor = QColor(0, 0, 0);
    QColor fillColor; // invalid: no fill
    std::uint8_t frameSides = NoSides;
    QColor frameColor = QColor(0, 0, 0);
    double frameWidth = 1; // points
    HAlign hAlign = Left;
    VAlign vAlign = Top;
    bool wordWrap = false;
    QString displayFormat;

    bool operator==(const ExportStyle& other) const;
    bool operator!=(const ExportStyle& other) const { return !(*this == other); }
};

struct ExportImage {
    QByteArray data; // PNG or JPEG file bytes
    QSize pixelSize; // the picture's own size in pixels
};

class ExportLayout {
public:
    ExportLayout();

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString author() const { return m_author; }
    void setAuthor(const QString& author) { m_author = author; }

    // Adds a style, or finds an equal one, and returns its index. Index 0 is the default style.
    int addStyle(const ExportStyle& style);
    const QVector<ExportStyle>& styles() const { return m_styles; }
    const ExportStyle& style(int index) const;

    // Stores a picture (PNG or JPEG bytes) and returns its index.
    int addImage(const QByteArray& encoded, QSize pixelSize);
    const QVector<ExportImage>& images() const { return m_images; }

    ExportPage& addPage(QSizeF sizeMm = QSizeF(210, 297));
    const std::vector<ExportPage>& pages() const { return m_pages; }
    std::vector<ExportPage>& pages() { return m_pages; }

    qint64 itemCount() const;

private:
    QString m_title;
    QString m_author;
    QVector<ExportStyle> m_styles;
    std::unordered_multimap<std::size_t, int> m_styleIndex;
    QVector<ExportImage> m_images;
    std::vector<ExportPage> m_pages;
};

} // namespace platform
