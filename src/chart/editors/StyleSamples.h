#pragma once

// Samples of chart styles for the editors' lists and buttons, drawn with the chart's own drawing
// routines so that a dashed pen or a marker looks as it does on the chart.

#include "chart/PyxChartTypes.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class QComboBox;
class QWidget;
class TPXCBrush;
class TPXCPen;
class TPXC_TestFormat;
class TPX_Chart;

// Rows of a pen-style list: a line in the row's style (item index = pen style), then the text.
class PenStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Rows of a marker-shape list: the marker of the row's shape (item index = shape), then " > "
// and the text.
class DotShapeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// Rows of a chart's test-style list: "n>" and the style's sample. `style` gives the style of a
// row (nullptr: the row draws nothing).
class TestStyleDelegate : public QStyledItemDelegate {
public:
    TestStyleDelegate(QObject* parent, std::function<const TPXC_TestFormat*(int row)> style,
                      std::function<int(double)> lineWidth);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<const TPXC_TestFormat*(int)> style_;
    std::function<int(double)> lineWidth_;
};

// Pictures of a pen (a line across) and a fill (a framed box) for buttons.
QPixmap PenSample(const TPXCPen& pen, const QSize& size);
QPixmap BrushSample(const TPXCBrush& brush, const QSize& size);
// A marker of `shape` centred in a picture of `size`, black on white.
QPixmap ShapeSample(TDotShape shape, const QSize& size);
// Icons of the pen styles for the rows of a pen-style list, so that the closed list shows its line.
void SetPenStyleIcons(QComboBox* combo);

// Shows the pen's or brush's sample on a button and keeps it there.
void ShowPenOnButton(QWidget* button, const TPXCPen& pen);
void ShowBrushOnButton(QWidget* button, const TPXCBrush& brush);

// The marker shapes' names in list order (TDotShape 0..9) for the given list.
enum class ShapeNames { Trend, Style };
QStringList DotShapeNames(ShapeNames names, int language);
// Fills `combo` with the shape names and the marker delegate.
void SetupShapeCombo(QComboBox* combo, ShapeNames names, int language);
