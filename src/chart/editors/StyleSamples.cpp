/*
 * Paints pens, fills and marker shapes as small samples, either straight into list rows through
 * item delegates or into pixmaps that become icons. Both ways wrap a QPainter in a Canvas and hand
 * it to the chart's pen and shape routines. The delegates clear the row, draw the sample and then
 * write the text beside it in the row's palette colours. SetupShapeCombo joins the two ways: it
 * fills a combo with names, gives the rows icons and installs the marker delegate.
 */
#include "chart/editors/StyleSamples.h"

#include "chart/editors/EditorSupport.h"

#include "chart/ChartDrawing.h"
#include "chart/TPXCBrush.h"
#include "chart/TPXCPen.h"
#include "chart/TPXC_TestFormat.h"
#include "platform/canvas/Canvas.h"
#include "platform/i18n/Translation.h"
#include "platform/widgets/DialogProvider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

using platform::Canvas;

namespace {

// The row's background: the highlight for a selected row, else the list's base colour.
QColor rowBackground(const QStyleOptionViewItem& option) {
    return (option.state & QStyle::State_Selected) ? option.palette.highlight().color()
                                                   : option.palette.base().color();
}

QColor rowText(const QStyleOptionViewItem& option) {
    return (option.state & QStyle::State_Selected) ? option.palette.highlightedText().color()
                                                   : option.palette.text().color();
}

void clearRow(QPainter* painter, const QStyleOptionViewItem& option) {
    painter->fillRect(option.rect, rowBackground(option));
}

// x and y give the top left corner of the text. QPainter::drawText wants the baseline, so the
// font's ascent is added to y.
void writeText(QPainter* painter, const QStyleOptionViewItem& option, int x, int y, const QString& text) {
    painter->save();
    painter->setPen(rowText(option));
    painter->setFont(option.font);
    const QFontMetrics fm(option.font);
    painter->drawText(QPoint(x, y + fm.ascent()), text);
    painter->restore();
}

} // namespace

void PenStyleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    clearRow(painter, option);
    const QRect r = option.rect;
    TPXCPen pen;
    // The row number is the pen style, and a row past the last style is drawn as DashDotDot.
    pen.Style = platform::PenStyle(std::clamp(index.row(), 0, int(platform::PenStyle::DashDotDot)));
    // The line is black except on a purely black background, where it would vanish and so turns
    // white.
    pen.Color = rowBackground(option) == QColor(Qt::black) ? platform::clWhite : platform::clBlack;
    {
        // The block ends the canvas before writeText uses the same painter directly.
        Canvas cv(*painter);
        cv.selectPen(CreateGdiPen(pen, 1));
        cv.moveTo(r.left() + 2, r.top() + 8);
        cv.lineTo(r.left() + 30, r.top() + 8);
    }
    writeText(painter, option, r.left() + 34, r.top() + 2, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize PenStyleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(15, s.height()));
    // The extra 34 pixels match the offset at which paint starts the text, leaving room for the
    // line.
    s.setWidth(s.width() + 34);
    return s;
}

void DotShapeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    clearRow(painter, option);
    const QRect r = option.rect;
    const int h = QFontMetrics(option.font).height();
    // With a font height of 16, h2 is 8: the marker is centred at left + 10, top + 8, and the text
    // starts at left + 18.
    const int h2 = h / 2;
    {
        Canvas cv(*painter);
        TPXCPen pen;
        cv.selectPen(CreateGdiPen(pen, 1));
        platform::Brush white;
        white.Color = platform::clWhite;
        cv.setBrush(white);
        DrawDotShape(cv, r.left() + h2 + 2, r.top() + h2, h2, h2, TDotShape(index.row()), DS_AllSides);
    }
    writeText(painter, option, r.left() + h + 2, r.top(), QStringLiteral(" > ") + index.data().toString());
    painter->restore();
}

TestStyleDelegate::TestStyleDelegate(QObject* parent, std::function<const TPXC_TestFormat*(int)> style,
                                     std::function<int(double)> lineWidth)
    : QStyledItemDelegate(parent), style_(std::move(style)), lineWidth_(std::move(lineWidth)) {}

void TestStyleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Calling an empty std::function throws, so a missing callback is treated like a row without a
    // style. Such a row returns before its background is filled.
    const TPXC_TestFormat* style = style_ ? style_(index.row()) : nullptr;
    if (!style)
        return;
    painter->save();
    clearRow(painter, option);
    const QRect r = option.rect;
    writeText(painter, option, r.left(), r.top(), QString::number(index.row() + 1) + QLatin1Char('>'));
    const QFontMetrics fm(option.font);
    // The sample starts three X widths in, which leaves room for the row number and its ">", and
    // is seven X widths wide.
    const int left = r.left() + fm.horizontalAdvance(QStringLiteral("XXX"));
    const TRect box{left, r.top(), left + fm.horizontalAdvance(QStringLiteral("XXXXXXX")),
                    r.top() + r.height()};
    {
        Canvas cv(*painter);
        // Without a lineWidth_ callback the sample's line is one pixel wide.
        DrawStyleSample(cv, *style, box, lineWidth_ ? lineWidth_(style->Pen.Dimension) : 1);
    }
    painter->restore();
}

QSize TestStyleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(s.height(), QFontMetrics(option.font).height() + 6));
    return s;
}

QPixmap PenSample(const TPXCPen& pen, const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    Canvas cv(p);
    // An invisible pen leaves the picture plain white.
    if (pen.Visible) {
        // The width is rounded to whole pixels but kept at 1 or more: 0.3 gives 1 and 2.6 gives 3.
        cv.selectPen(CreateGdiPen(pen, std::max(1, int(std::lround(pen.Dimension)))));
        cv.moveTo(2, size.height() / 2);
        cv.lineTo(size.width() - 2, size.height() / 2);
    }
    return pm;
}

QPixmap BrushSample(const TPXCBrush& brush, const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    Canvas cv(p);
    cv.selectPen(CreateGdiPen(TPXCPen(), 1));
    cv.setBrush(brush);
    cv.rectangle(1, 1, size.width() - 1, size.height() - 1);
    return pm;
}

QPixmap ShapeSample(TDotShape shape, const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    Canvas cv(p);
    cv.selectPen(CreateGdiPen(TPXCPen(), 1));
    platform::Brush white;
    white.Color = platform::clWhite;
    cv.setBrush(white);
    // The shape's half size leaves one pixel free on each side: a 12 by 12 picture gives (12 - 2)
    // / 2 = 5.
    const int h = (std::min(size.width(), size.height()) - 2) / 2;
    DrawDotShape(cv, size.width() / 2, size.height() / 2, h, h, shape, DS_AllSides);
    return pm;
}

void SetPenStyleIcons(QComboBox* combo) {
    combo->setIconSize(QSize(28, 10));
    for (int i = 0; i < combo->count(); ++i) {
        TPXCPen pen;
        // Rows beyond the last pen style repeat the DashDotDot icon.
        pen.Style = platform::PenStyle(std::min(i, int(platform::PenStyle::DashDotDot)));
        combo->setItemIcon(i, QIcon(PenSample(pen, combo->iconSize())));
    }
}

void ShowPenOnButton(QWidget* button, const TPXCPen& pen) {
    // A widget that is no button makes the cast null, and the call then does nothing.
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
        b->setIconSize(QSize(28, 12));
        b->setIcon(QIcon(PenSample(pen, b->iconSize())));
    }
}

void ShowBrushOnButton(QWidget* button, const TPXCBrush& brush) {
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
        b->setIconSize(QSize(28, 12));
        b->setIcon(QIcon(BrushSample(brush, b->iconSize())));
    }
}

// Position i in the returned list is the name of TDotShape(i), so the order must follow the enum.
// A language other than Italian gets the English names, which are the same for both lists; the
// Italian names differ in wording and gender.
QStringList DotShapeNames(ShapeNames names, int language) {
    const bool italian = platform::NormalizeLanguage(language) == platform::LanguageItalian;
    if (names == ShapeNames::Trend)
        return italian ? QStringList{"Cerchio", "Diamante",     "Quadrato",      "Clessidra", "X",
                                     "Croce",   "Triangolo Su", "Triangolo Giù", "QuadratoX", "CerchioX"}
                       : QStringList{"Circle", "Diamond",    "Square",      "hourglass", "X",
                                     "Cross",  "TriangleUP", "TriangleDWN", "Xquad",     "XCircle"};
    return italian
               ? QStringList{"Circolare", "Diamante",     "Quadrata",      "Clessidra",      "X",
                             "Croce",     "Triangolo su", "Triangolo giù", "Quadrato con X", "Cerchio con X"}
               : QStringList{"Circle", "Diamond",    "Square",      "hourglass", "X",
                             "Cross",  "TriangleUP", "TriangleDWN", "Xquad",     "XCircle"};
}

void SetupShapeCombo(QComboBox* combo, ShapeNames names, int language) {
    // The items have to be in place first, since the icon loop runs over the combo's count.
    SetComboItems(combo, DotShapeNames(names, language));
    combo->setIconSize(QSize(12, 12));
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemIcon(i, QIcon(ShapeSample(TDotShape(i), combo->iconSize())));
    // A second call, for instance after a language change, keeps the marker delegate that is
    // already installed. The combo is its parent and deletes it.
    if (!dynamic_cast<DotShapeDelegate*>(combo->itemDelegate()))
        combo->setItemDelegate(new DotShapeDelegate(combo));
}
