#pragma once

#include "platform/report/model/ReportComponent.h"

namespace platform {

class ReportDataSet;
class ReportView;

// A band of a report page. One class serves every kind; the kind comes from the class name of the
// registry ("MasterData", "GroupHeader", ...) and is fixed when the band is made. Settings that a
// kind does not use stay at their defaults and are not stored.
//
// Height is the band's design height in report pixels; Top its position in the designer only.
class Band : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool Stretched READ isStretched WRITE setStretched)
    Q_PROPERTY(bool StartNewPage READ startNewPage WRITE setStartNewPage)
    Q_PROPERTY(bool KeepTogether READ keepTogether WRITE setKeepTogether)
    Q_PROPERTY(bool KeepHeader READ keepHeader WRITE setKeepHeader)
    Q_PROPERTY(bool KeepFooter READ keepFooter WRITE setKeepFooter)
    Q_PROPERTY(bool ReprintOnNewPage READ reprintOnNewPage WRITE setReprintOnNewPage)
    Q_PROPERTY(bool PrintOnFirstPage READ printOnFirstPage WRITE setPrintOnFirstPage)
    Q_PROPERTY(bool PrintOnLastPage READ printOnLastPage WRITE setPrintOnLastPage)
    Q_PROPERTY(QString DataSet READ dataSetName WRITE setDataSetName)
    Q_PROPERTY(int RowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(QString Condition READ condition WRITE setCondition)
    Q_PROPERTY(QString Child READ childBandName WRITE setChildBandName)
    Q_PROPERTY(QString OnBeforePrint READ onBeforePrint WRITE setOnBeforePrint)
    Q_PROPERTY(QString OnAfterPrint READ onAfterPrint WRITE setOnAfterPrint)
    Q_PROPERTY(QString OnAfterData READ onAfterData WRITE setOnAfterData)
public:
    enum class Kind {
        ReportTitle,
        ReportSummary,
        PageHeader,
        PageFooter,
        Header,
        Footer,
        MasterData,
        DetailData,
        SubdetailData,
        GroupHeader,
        GroupFooter,
        Child,
        ColumnHeader,
        ColumnFooter,
    };
    Q_ENUM(Kind)

    explicit Band(Kind kind = Kind::MasterData, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The registry's class name of a kind, and the kind of a class name (false when it names none).
    static QString kindClassName(Kind kind);
    static bool kindFromClassName(const QString& name, Kind* kind);
    static QList<Kind> allKinds();

    // Master, detail and sub-detail data bands; their level is 1, 2 and 3.
    bool isDataBand() const;
    int dataLevel() const;

    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool isStretched() const { return m_stretched; }
    void setStretched(bool v) { m_stretched = v; }
    bool startNewPage() const { return m_startNewPage; }
    void setStartNewPage(bool v) { m_startNewPage = v; }
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool v) { m_keepTogether = v; }
    bool keepHeader() const { return m_keepHeader; }
    void setKeepHeader(bool v) { m_keepHeader = v; }
    bool keepFooter() const { return m_keepFooter; }
    void setKeepFooter(bool v) { m_keepFooter = v; }
    bool reprintOnNewPage() const { return m_reprintOnNewPage; }
    void setReprintOnNewPage(bool v) { m_reprintOnNewPage = v; }
    bool printOnFirstPage() const { return m_printOnFirstPage; }
    void setPrintOnFirstPage(bool v) { m_printOnFirstPage = v; }
    bool printOnLastPage() const { return m_printOnLastPage; }
    void setPrintOnLastPage(bool v) { m_printOnLastPage = v; }
    // Data bands: the data set by its alias (see Report::GetDataset), or RowCount rows without one.
    QString dataSetName() const { return m_dataSet; }
    void setDataSetName(const QString& v) { m_dataSet = v; }
    // The data set named by DataSet in the band's report, or nullptr.
    ReportDataSet* dataSet() const;
    int rowCount() const { return m_rowCount; }
    void setRowCount(int v) { m_rowCount = v; }
    // Data bands: an expression; rows for which it is false are skipped.
    QString filter() const { return m_filter; }
    void setFilter(const QString& v) { m_filter = v; }
    // Group headers: the expression whose change starts a new group.
    QString condition() const { return m_condition; }
    void setCondition(const QString& v) { m_condition = v; }
    // The name of the Child band printed right after this one; empty for none.
    QString childBandName() const { return m_child; }
    void setChildBandName(const QString& v) { m_child = v; }
    // Script event handlers: names of procedures of the report script.
    QString onBeforePrint() const { return m_onBeforePrint; }
    void setOnBeforePrint(const QString& v) { m_onBeforePrint = v; }
    QString onAfterPrint() const { return m_onAfterPrint; }
    void setOnAfterPrint(const QString& v) { m_onAfterPrint = v; }
    QString onAfterData() const { return m_onAfterData; }
    void setOnAfterData(const QString& v) { m_onAfterData = v; }

    QList<ReportView*> views() const;

private:
    Kind m_kind;
    bool m_visible = true;
    bool m_stretched = false;
    bool m_startNewPage = false;
    bool m_keepTogether = false;
    bool m_keepHeader = false;
    bool m_keepFooter = false;
    bool m_reprintOnNewPage = false;
    bool m_printOnFirstPage = true;
    bool m_printOnLastPage = true;
    QString m_dataSet;
    int m_rowCount = 0;
    QString m_filter;
    QString m_condition;
    QString m_child;
    QString m_onBeforePrint;
    QString m_onAfterPrint;
    QString m_onAfterData;
};

} // namespace platform
