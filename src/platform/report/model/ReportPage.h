#pragma once

#include "platform/report/model/BasePage.h"

#include <QList>

namespace platform {

class Band;

// A page of the printed report: paper and margins in millimetres, and the bands in their design
// order. Bands of kind Child hang from the band that names them.
class ReportPage : public BasePage {
    Q_OBJECT
    Q_PROPERTY(Orientation Orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(double PaperWidth READ paperWidth WRITE setPaperWidth)
    Q_PROPERTY(double PaperHeight READ paperHeight WRITE setPaperHeight)
    Q_PROPERTY(int PaperSize READ paperSize WRITE setPaperSize)
    Q_PROPERTY(double LeftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(double RightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(double TopMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(double BottomMargin READ bottomMargin WRITE setBottomMargin)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
    Q_PROPERTY(double ColumnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(bool TitleBeforeHeader READ titleBeforeHeader WRITE setTitleBeforeHeader)
public:
    enum Orientation { Portrait, Landscape };
    Q_ENUM(Orientation)

    // One millimetre in report pixels (96 per inch).
    static constexpr double pixelsPerMillimetre = 3.77953;
    // The paper size number of A4 in the printer's list.
    static constexpr int paperA4 = 9;

    explicit ReportPage(QObject* parent = nullptr);

    Orientation orientation() const { return m_orientation; }
    // Changing the orientation swaps paper width and height when they do not fit it.
    void setOrientation(Orientation o);
    double paperWidth() const { return m_paperWidth; }
    void setPaperWidth(double mm) { m_paperWidth = mm; }
    double paperHeight() const { return m_paperHeight; }
    void setPaperHeight(double mm) { m_paperHeight = mm; }
    int paperSize() const { return m_paperSize; }
    void setPaperSize(int v) { m_paperSize = v; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double mm) { m_leftMargin = mm; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double mm) { m_rightMargin = mm; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double mm) { m_topMargin = mm; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double mm) { m_bottomMargin = mm; }
    int columns() const { return m_columns; }
    void setColumns(int v) { m_columns = v; }
    double columnWidth() const { return m_columnWidth; }
    void setColumnWidth(double mm) { m_columnWidth = mm; }
    bool titleBeforeHeader() const { return m_titleBeforeHeader; }
    void setTitleBeforeHeader(bool v) { m_titleBeforeHeader = v; }

    // The printable width between the margins, in report pixels.
    double printableWidth() const;
    double printableHeight() const;

    QList<Band*> bands() const;

private:
    Orientation m_orientation = Portrait;
    double m_paperWidth = 210;
    double m_paperHeight = 297;
    int m_paperSize = paperA4;
    double m_leftMargin = 10;
    double m_rightMargin = 10;
    double m_topMargin = 10;
    double m_bottomMargin = 10;
    int m_columns = 0;
    double m_columnWidth = 0;
    bool m_titleBeforeHeader = true;
};

} // namespace platform
