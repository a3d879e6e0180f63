#pragma once

// A small two-page layout that shows every kind of item, a merged range across columns, one across
// rows, an overlap and a picture.
//
// Page 1 (rows at y = 10, 25, 35, 41 mm; columns at x = 10, 60, 110 mm):
//   A1:C1  "Test report"   bold, yellow fill, thin frame, centred
//   A2     "Plate"         B2 1234.5 "#,##0.00"     C2 2024-01-01 12:00 "dd/mm/yyyy hh:nn"
//   A3:A4  "Tall" + the overlapping "Overlap"      B3 3.14159 "%2.2f"   C3 picture
//   B4     255 shown as "FF" through "%x" (no number format shows hex: written as text)
// Page 2: A1 "Second page".

#include "platform/report/export/ExportLayout.h"

#include <QBuffer>
#include <QImage>

namespace exporttest {

inline platform::ExportLayout fixtureLayout() {
    using platform::ExportStyle;
    platform::ExportLayout layout;
    layout.setTitle(QStringLiteral("Fixture"));
    ExportStyle title;
    title.bold = true;
    title.fillColor = QColor(255, 255, 0);
    title.frameSides = ExportStyle::AllSides;
    title.hAlign = ExportStyle::Center;
    const int titleStyle = layout.addStyle(title);
    ExportStyle money;
    money.hAlign = ExportStyle::Right;
    money.displayFormat = QStringLiteral("#,##0.00");
    const int moneyStyle = layout.addStyle(money);
    ExportStyle date;
    date.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    const int dateStyle = layout.addStyle(date);
    ExportStyle fixed;
    fixed.displayFormat = QStringLiteral("%2.2f");
    const int fixedStyle = layout.addStyle(fixed);
    ExportStyle hex;
    hex.displayFormat = QStringLiteral("%x");
    const int hexStyle = layout.addStyle(hex);

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const int image = layout.addImage(png, picture.size());

    platform::ExportPage& p1 = layout.addPage(QSizeF(210, 297));
    p1.addText(QRectF(10, 10, 150, 10), QStringLiteral("Test report"), titleStyle);
    p1.addText(QRectF(10, 25, 50, 6), QStringLiteral("Plate"));
    p1.addNumber(QRectF(60, 25, 50, 6), 1234.5, QStringLiteral("1.234,50"), moneyStyle);
    p1.addDate(QRectF(110, 25, 50, 6), 45292.5, QStringLiteral("01/01/2024 12:00"), dateStyle);
    p1.addText(QRectF(10, 35, 50, 12), QStringLiteral("Tall"));
    p1.addText(QRectF(10.2, 35.3, 20, 4), QStringLiteral("Overlap"));
    p1.addNumber(QRectF(60, 35, 50, 6), 3.14159, QStringLiteral("3,14"), fixedStyle);
    p1.addImage(QRectF(110, 35, 20, 10), image);
    p1.addNumber(QRectF(60, 41, 50, 6), 255, QStringLiteral("FF"), hexStyle);

    platform::ExportPage& p2 = layout.addPage(QSizeF(210, 297));
    p2.addText(QRectF(10, 10, 100, 6), QStringLiteral("Second page"));
    return layout;
}

} // namespace exporttest
