#pragma once

// The state of one preparation (internal to the report engine).

#include "platform/report/engine/EngineText.h"
#include "platform/report/engine/PreparedReport.h"
#include "platform/script/ScriptEngine.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <vector>

namespace platform {

class Band;
class MemoView;
class Report;
class ReportDataSet;
class ReportEngine;
class ReportPage;
class ReportView;

namespace engine {

// A data band with what belongs to it: its header and footer, the groups around it and the data
// bands of the next level that print for each of its rows.
struct DataNode {
    Band* data = nullptr;
    Band* header = nullptr;
    Band* footer = nullptr;
    std::vector<Band*> groupHeaders; // outermost first
    std::vector<Band*> groupFooters; // groupFooters[i] closes groupHeaders[i] (or nullptr)
    std::vector<DataNode> details;
};

// The bands of one report page sorted into their roles.
struct PageLayout {
    Band* title = nullptr;
    Band* summary = nullptr;
    Band* pageHeader = nullptr;
    Band* pageFooter = nullptr;
    Band* columnHeader = nullptr;
    Band* columnFooter = nullptr;
    std::vector<DataNode> masters;
};

// The text a text object evaluates: its text, or its data field when it has no text.
QString sourceText(const MemoView* memo);

struct Aggregate {
    AggregateCall call;
    CompiledExpression argument;
    Band* dataBand = nullptr;  // whose rows are counted
    Band* container = nullptr; // where the value is shown; printing it resets the value
    struct Totals {
        double sum = 0;
        qint64 count = 0;
        bool hasExtreme = false;
        double extreme = 0;
    };
    Totals totals;

    void reset() { totals = Totals(); }
    // Counts one row: its value, or only the row for COUNT.
    void add(double d);
    ScriptValue value() const;
};

// What the current row of a data band adds to one aggregate that counts it.
struct RowValue {
    int aggregate = 0;
    double value = 0;
};

// One object of a band laid out for output, in band coordinates.
struct LaidOut {
    ReportView* view = nullptr;
    QString text;
    quint8 valueKind = PreparedObject::NoValue;
    double value = 0;
    double left = 0, top = 0, width = 0, height = 0;
};

class PreparationRun : public ScriptResolver {
public:
    PreparationRun(ReportEngine& engine, PreparedReport& out);
    ~PreparationRun() override;

    // Runs the whole preparation (both passes when asked); throws on error.
    void run();

    QVariant calc(const QString& expression);

    // ScriptResolver
    bool field(const ScriptFieldRef& ref, ScriptValue& value) const override;
    bool variable(const QString& name, ScriptValue& value) const override;
    const ScriptNumberSlot* numberSlot(const ScriptFieldRef& ref) const override;

    ScriptEngine& script() { return m_script; }
    bool finalPass() const { return m_finalPass; }
    int totalPages() const { return m_totalPages; }
    int pageNo() const { return m_pageNo; }
    double curY() const { return m_curY; }

private:
    struct CompiledText {
        struct Part {
            QString literal;
            CompiledExpression expr;
            bool isExpression = false;
        };
        QString source;
        std::vector<Part> parts;
    };
    struct FrozenRow {
        QStringList names; // upper case
        QVariantList values;
    };

    void setUpScript();
    void runPass();
    PageLayout layoutOf(ReportPage* page);
    void preparePage(ReportPage* page);
    void processNode(const DataNode& node);
    void printBand(Band* band, bool checkFit = true);
    void printChildren(Band* band);
    void outputBand(Band* band, const std::vector<LaidOut>& items, double height, double top);
    std::vector<LaidOut> layoutBand(Band* band, double& height);
    // Page and column flow (EngineFlow.cpp).
    // Starts a page; without columns (a page of several columns that the summary left) it prints no
    // column header and footer.
    void newPage(bool columns = true);
    void endPage(bool last);
    void printPageFooter(bool last);
    void reprintHeaders();
    // The bands that print inside a column of a page of several columns (all but the title,
    // summary and page header and footer).
    bool flowsInColumns(const Band* band) const;
    // Left offset of the current column from the left margin, in report pixels.
    double columnOffset(const Band* band) const;
    // Starts the current column: its header and the headers that repeat.
    void startColumn();
    // Ends the current column with its footer.
    void endColumn();
    // Where a band that does not fit goes on: the next column, else a new page. The block of the
    // outermost kept mark on this column moves along when it started below the column's top.
    void breakBody(const Band* band);
    // Leaves the columns of the page: the full-width bands that follow print below the lowest.
    void leaveColumns();
    // Kept blocks: a mark where a block starts; while it is active, a break inside the block moves
    // the block as a whole. A dormant mark (a data band's last row waiting for its footer) becomes
    // active with activateKeep. Any break that does not move a mark ends it.
    int beginKeep(bool active);
    void activateKeep(int id);
    void endKeep(int id);
    void logKeptRow(const std::vector<RowValue>& row);
    void dropKeeps();
    // Notes a text of a kept block that shows the page number (see m_keptPageTexts).
    void keepPageText(MemoView* memo, std::size_t object);
    void fireEvent(const QString& handler, QObject* sender);
    bool hasEvents(Band* band) const;

    const CompiledText& compiledText(ReportView* view, const QString& text, const QString& open,
                                     const QString& close);
    // The text with its expressions evaluated; a text of one number or date expression gives its
    // value as well.
    QString evaluateText(ReportView* view, const QString& text, quint8* valueKind = nullptr,
                         double* value = nullptr);
    ScriptValue evaluate(const QString& expression);
    CompiledExpression compile(const QString& expression, Band* container);
    qint32 prototypeOf(ReportView* view);
    qint32 styleOf(ReportView* view);
    // The values the current row of a data band adds to the aggregates that count it.
    std::vector<RowValue> rowValues(Band* dataBand);
    void accumulate(const std::vector<RowValue>& row);
    // The totals the row changes, kept so that the row can be taken back.
    std::vector<std::pair<int, Aggregate::Totals>> totalsOf(const std::vector<RowValue>& row) const;
    void restoreTotals(const std::vector<std::pair<int, Aggregate::Totals>>& saved);
    void resetAggregates(Band* container);
    Band* defaultAggregateBand(Band* container) const;

    FrozenRow snapshot(ReportDataSet* ds);
    // The data set a field reference names (found once, kept in its cookie), or nullptr.
    ReportDataSet* dataSetOf(const ScriptFieldRef& ref) const;
    // The data sets that gave number cells hold them while a copy of a row stands in for theirs.
    void holdFrozenCells();

    ReportEngine& m_engine;
    Report& m_report;
    PreparedReport& m_out;
    ScriptEngine m_script;

    // Layout of the page being prepared.
    ReportPage* m_page = nullptr;
    PageLayout m_layout;
    PreparedPage* m_current = nullptr;
    double m_curY = 0;
    double m_pageTop = 0;    // first body y of a page
    double m_bodyBottom = 0; // where the page footer's room starts
    int m_columnCount = 1;
    double m_columnWidth = 0; // report pixels
    int m_column = 0;
    double m_columnTop = 0;         // where the columns of the page start
    double m_columnsBottom = 0;     // the lowest end of the columns already ended on this page
    bool m_columnEnded = false;     // the current column's footer is printed
    bool m_inColumns = true;        // false once the summary left the columns
    Band* m_pendingTitle = nullptr; // the title, printed by the first page
    struct KeepMark {
        int id = 0;
        int page = 0;
        std::size_t object = 0; // first object of the block on the page
        double y = 0;
        int column = 0;
        bool active = false;
        std::size_t rows = 0;                  // first entry of m_keptRows
        std::size_t bands = 0;                 // first entry of m_keptBands
        std::size_t pageTexts = 0;             // first entry of m_keptPageTexts
        std::vector<Aggregate::Totals> totals; // of every aggregate when the block began
    };
    std::vector<KeepMark> m_keeps; // oldest (outermost) first
    int m_nextKeepId = 0;
    std::vector<RowValue> m_keptRows;                       // rows counted since the oldest mark
    std::vector<std::pair<Band*, std::size_t>> m_keptBands; // bands printed since, with their first object
    // Texts of kept blocks that show the page number: what they need to be evaluated again on the
    // page the block moves to (the rows they showed, the line number).
    struct PageText {
        std::size_t object = 0; // on the page
        MemoView* memo = nullptr;
        int line = 0;
        QHash<const ReportDataSet*, FrozenRow> rows;
    };
    std::vector<PageText> m_keptPageTexts;
    QSet<const Band*> m_noReprint; // headers that moved with a block (they stand on the new page)
    int m_pageNo = 0;
    int m_totalPages = 0;
    bool m_finalPass = true;
    int m_line = 0;
    std::vector<const DataNode*> m_active;   // data nodes being printed, outermost first
    Band* m_breaking = nullptr;              // the band being placed (it may break the page)
    QHash<Band*, const DataNode*> m_ownerOf; // headers, footers, groups and data bands -> node

    QHash<const ReportView*, CompiledText> m_texts;
    QHash<const ReportView*, qint32> m_prototypes;
    QHash<QByteArray, qint32> m_styles; // objects of bands with events: one style per look

    QHash<QString, CompiledExpression> m_expressions; // free expressions (conditions, filters)
    std::vector<Aggregate> m_aggregates;
    QHash<Band*, std::vector<int>> m_aggregatesByData;
    QHash<Band*, std::vector<int>> m_aggregatesByContainer;
    QHash<QString, QString> m_variables; // upper name -> expression
    mutable QSet<QString> m_evaluatingVariables;
    QHash<const ReportDataSet*, FrozenRow> m_frozen;
    mutable std::vector<ReportDataSet*> m_fieldSets;         // cookie -> data set
    mutable std::vector<QPointer<ReportDataSet>> m_cellSets; // data sets that gave number cells
};

} // namespace engine
} // namespace platform
