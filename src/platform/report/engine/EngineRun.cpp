/*
 * Turns a report into prepared pages: it runs the script, walks the data bands row by row and
 * places what the bands show as objects on the pages of m_out. run() does one or two passes; in a
 * pass each visible page gets a tree of data nodes from layoutOf, which processNode follows
 * recursively, and printBand lays out, fits and outputs a single band. Expressions come back here
 * through field() and variable(), which read the live row or, for footers, a frozen copy.
 * Aggregates live in one shared list that compile() fills, printBand feeds and resetAggregates
 * clears. The order in preparePage matters: the owners of the bands must be known before texts are
 * compiled, and texts compiled before the first band prints.
 */
#include "platform/report/engine/EngineRun.h"
#include <QPointer>

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DisplayFormat.h"
#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/ShapeView.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/text/DateTime.h"

#include <QMetaProperty>
#include <algorithm>
#include <cmath>

namespace platform::engine {

namespace {

// The name goes into the rewritten expressions in compile() and is registered as a script function
// in setUpScript; both must use the same one, or a rewritten aggregate would call an unknown
// function.
const QString kAggregateCall = QStringLiteral("VnkAggregate_");
constexpr double mm = ReportPage::pixelsPerMillimetre;

// The object's stored properties, to put back after a script changed them while it printed.
struct SavedState {
    // Not owned: the band and its views must outlive the guard that restores them.
    QObject* object;
    QVariantList values;
};

// Reads every property, also those restoreState skips, so that the value at index i belongs to
// property i of the object's meta object.
std::vector<SavedState> saveState(Band* band) {
    std::vector<SavedState> saved;
    QList<QObject*> objects{band};
    for (ReportView* v : band->views())
        objects << v;
    for (QObject* o : objects) {
        SavedState s{o, {}};
        const QMetaObject* mo = o->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i)
            s.values << mo->property(i).read(o);
        saved.push_back(std::move(s));
    }
    return saved;
}

// Writes back just the stored, writable properties whose value differs now, so that setters of
// untouched properties do not run. The name is left as it is.
void restoreState(const std::vector<SavedState>& saved) {
    for (const SavedState& s : saved) {
        const QMetaObject* mo = s.object->metaObject();
        for (int i = 0; i < mo->propertyCount() && i < s.values.size(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (p.isWritable() && p.isStored() && QLatin1String(p.name()) != QLatin1String("Name") &&
                p.read(s.object) != s.values[i])
                p.write(s.object, s.values[i]);
        }
    }
}

// Puts the saved state back when the band is done, also when it failed.
struct StateGuard {
    // Stays empty for a band without events, and the destructor then has nothing to restore.
    std::vector<SavedState> saved;
    ~StateGuard() { restoreState(saved); }
};

// Objects of these classes are output as a text and a shared prototype; outputBand clones an
// object of another class for each print.
bool isEngineDrawn(const ReportView* v) {
    return qobject_cast<const MemoView*>(v) || qobject_cast<const LineView*>(v) ||
           qobject_cast<const ShapeView*>(v) || qobject_cast<const PictureView*>(v) ||
           qobject_cast<const RichView*>(v);
}

// Takes off one outer pair after trimming: " [Price * 2] " gives "Price * 2", and a text without
// brackets comes back trimmed.
QString stripBrackets(const QString& e) {
    const QString t = e.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2);
    return t;
}

} // namespace

// A memo bound to a field and without a text of its own reads as an expression: data set Orders
// and field Total give [Orders."Total"]. A text that is set wins over the field.
QString sourceText(const MemoView* memo) {
    if (memo->text().isEmpty() && !memo->dataField().isEmpty() && !memo->dataSetName().isEmpty())
        return QStringLiteral("[%1.\"%2\"]").arg(memo->dataSetName(), memo->dataField());
    return memo->text();
}

// The first value becomes the extreme whatever it is, so a Max over -5 and -8 is -5 and not 0.
// Count returns before the value is used, which is why rowValues can pass 0 for it.
void Aggregate::add(double d) {
    ++totals.count;
    if (call.kind == AggregateCall::Count)
        return;
    totals.sum += d;
    if (!totals.hasExtreme || (call.kind == AggregateCall::Min ? d < totals.extreme : d > totals.extreme))
        totals.extreme = d;
    totals.hasExtreme = true;
}

ScriptValue Aggregate::value() const {
    switch (call.kind) {
    case AggregateCall::Sum:
        return ScriptValue(totals.sum);
    case AggregateCall::Count:
        return ScriptValue(totals.count);
    // Over no rows every aggregate is 0, a number that the number functions take.
    case AggregateCall::Avg:
        return totals.count ? ScriptValue(totals.sum / double(totals.count)) : ScriptValue(0.0);
    case AggregateCall::Min:
    case AggregateCall::Max:
        return ScriptValue(totals.hasExtreme ? totals.extreme : 0.0);
    }
    return {};
}

// The engine must already have a report, as the pointer is dereferenced here. The run keeps
// references, so engine, report and output must outlive it.
PreparationRun::PreparationRun(ReportEngine& engine, PreparedReport& out)
    : m_engine(engine), m_report(*engine.report()), m_out(out) {}

// The data sets can outlive the run, so a hold left by a frozen row is lifted and their number
// cells are released. A data set destroyed in the meantime has a null QPointer and is skipped.
PreparationRun::~PreparationRun() {
    for (const QPointer<ReportDataSet>& ds : m_cellSets)
        if (ds) {
            ds->holdNumberCells(false);
            ds->releaseNumberCells();
        }
}

// ---------------------------------------------------------------- script and expressions

void PreparationRun::setUpScript() {
    // Objects, variables and functions are registered before the report script is compiled and
    // executed at the end, so that its main block can use them. That block runs once per
    // preparation, also when there are two passes.
    m_script.setStepBudget(m_engine.stepBudget());
    m_script.setResolver(this);
    m_script.addObject(QStringLiteral("Report"), &m_report);
    m_script.addObject(QStringLiteral("Engine"), &m_engine);
    for (ReportComponent* c : m_report.allObjects())
        if (!c->name().isEmpty())
            m_script.addObject(c->name(), c);
    // One reading of the clock serves both variables, so they belong to the same moment even
    // around midnight. The whole part is the day and the fraction the time: 45000.75 gives the
    // date 45000 and the time 0.75, which is 18:00.
    const TDateTime now = Now();
    m_script.setVariable(QStringLiteral("Date"), ScriptValue::dateTime(std::floor(now)));
    m_script.setVariable(QStringLiteral("Time"), ScriptValue::dateTime(now - std::floor(now)));
    for (const QString& line : m_report.variables()) {
        // Splits at the first equals sign: "Rate=a=b" is the variable RATE with the expression
        // "a=b". A line without the sign, or with nothing before it, is ignored. The expression is
        // kept as text and evaluated by variable() at each use.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_variables.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
    }
    for (const Report::FunctionDeclaration& f : m_report.functions())
        m_script.addMethod(f.declaration, {}, f.category, f.description);
    Report* report = &m_report;
    m_script.setUserFunctionHandler([report](const QString& name, std::span<ScriptValue> args) {
        QVariantList list;
        for (const ScriptValue& a : args)
            list << a.toVariant();
        return ScriptValue::fromVariant(report->callUserFunction(name, list));
    });
    m_script.addMethod(QStringLiteral("function %1(Index: Integer): Variant").arg(kAggregateCall),
                       [this](const QString&, std::span<ScriptValue> args) {
                           // The index is a position in m_aggregates and stands inside compiled
                           // expressions, so entries may be appended but not removed or reordered
                           // during a run. A call without an argument becomes -1 and is refused.
                           const qint64 i = args.empty() ? -1 : args[0].toInt64();
                           if (i < 0 || std::size_t(i) >= m_aggregates.size())
                               throw ReportError(QStringLiteral("Bad aggregate reference"));
                           return m_aggregates[std::size_t(i)].value();
                       });
    if (!m_report.script().trimmed().isEmpty()) {
        try {
            m_script.compile(m_report.script());
            m_script.execute(this);
        } catch (const ScriptError& e) {
            throw ReportError(QStringLiteral("Report script: %1").arg(QString::fromUtf8(e.what())));
        }
    }
}

// Finds the data set by name once and then through the index kept in the reference's cookie. This
// relies on m_fieldSets being appended to and not otherwise changed. A name that was not found is
// not remembered and is looked up again next time.
ReportDataSet* PreparationRun::dataSetOf(const ScriptFieldRef& ref) const {
    if (ref.cookie >= 0 && std::size_t(ref.cookie) < m_fieldSets.size())
        return m_fieldSets[std::size_t(ref.cookie)];
    ReportDataSet* ds = m_report.GetDataset(ref.dataSet);
    if (!ds)
        return nullptr;
    auto it = std::find(m_fieldSets.begin(), m_fieldSets.end(), ds);
    // For a data set not yet listed this is the size of the list, which is the index that
    // push_back gives it.
    ref.cookie = it - m_fieldSets.begin();
    if (it == m_fieldSets.end())
        m_fieldSets.push_back(ds);
    return ds;
}

// Gives the script a number cell for the field, or null when the engine has field slots off or the
// field is not known. The data set is noted in m_cellSets once, so that holdFrozenCells and the
// destructor can reach it.
const ScriptNumberSlot* PreparationRun::numberSlot(const ScriptFieldRef& ref) const {
    if (!m_engine.fieldSlots())
        return nullptr;
    ReportDataSet* ds = dataSetOf(ref);
    if (!ds || !ds->HasField(ref.field))
        return nullptr;
    const ScriptNumberSlot* cell = ds->numberCell(ds->fieldIndex(ref.field));
    if (std::find(m_cellSets.begin(), m_cellSets.end(), ds) == m_cellSets.end())
        m_cellSets.emplace_back(ds);
    // An expression may ask for its slot while a footer prints on a frozen row, so the hold is
    // brought in line with m_frozen right here.
    ds->holdNumberCells(m_frozen.contains(ds));
    return cell;
}

// Passes on to the number cells which data sets are frozen. It has to follow each change to
// m_frozen, otherwise the cells are not told that field() now reads another row.
void PreparationRun::holdFrozenCells() {
    for (const QPointer<ReportDataSet>& ds : m_cellSets)
        if (ds)
            ds->holdNumberCells(m_frozen.contains(ds.data()));
}

// A frozen row takes precedence over the live one, and a field it lacks is reported as unknown
// without trying the data set. Its names are stored in upper case, hence the conversion before the
// search.
bool PreparationRun::field(const ScriptFieldRef& ref, ScriptValue& value) const {
    ReportDataSet* ds = dataSetOf(ref);
    if (!ds)
        return false;
    auto frozen = m_frozen.constFind(ds);
    if (frozen != m_frozen.constEnd()) {
        const qsizetype i = frozen->names.indexOf(ref.field.toUpper());
        if (i < 0)
            return false;
        value = ScriptValue::fromVariant(frozen->values[i]);
        return true;
    }
    if (!ds->HasField(ref.field))
        return false;
    // A data set that no band walks is read at its first row, opened on first use.
    if (!ds->isActive())
        ds->First();
    value = ScriptValue::fromVariant(ds->GetValue(ref.field));
    return true;
}

// The built-in names are tested first, so a report variable called Page or Line is not reached.
// The total page count comes from the first pass when there are two; with a single pass run() sets
// it after the last page.
bool PreparationRun::variable(const QString& name, ScriptValue& value) const {
    const QString upper = name.toUpper();
    if (upper == QLatin1String("PAGE#") || upper == QLatin1String("PAGE")) {
        value = ScriptValue(m_pageNo);
        return true;
    }
    if (upper == QLatin1String("TOTALPAGES#") || upper == QLatin1String("TOTALPAGES")) {
        value = ScriptValue(m_totalPages);
        return true;
    }
    if (upper == QLatin1String("LINE#") || upper == QLatin1String("LINE")) {
        value = ScriptValue(m_line);
        return true;
    }
    auto it = m_variables.constFind(upper);
    if (it == m_variables.constEnd())
        return false;
    if (it->trimmed().isEmpty()) {
        value = ScriptValue::null();
        return true;
    }
    // Stops endless recursion: with A=B+1 and B=A, evaluating A enters A, then B, and then meets A
    // again, which raises the error.
    if (m_evaluatingVariables.contains(upper))
        throw ReportError(QStringLiteral("The report variable %1 refers to itself").arg(name));
    m_evaluatingVariables.insert(upper);
    try {
        value = m_script.evaluate(stripBrackets(*it), this);
    } catch (...) {
        // The name is taken out on failure too, or a later use of the variable would be reported
        // as referring to itself.
        m_evaluatingVariables.remove(upper);
        throw;
    }
    m_evaluatingVariables.remove(upper);
    return true;
}

// Replaces aggregate calls by indexed calls and registers what they count. Numbering starts at the
// current size of m_aggregates: with three entries present, two new calls become 3 and 4. The loop
// must therefore append them in the order of the list, with nothing else appended in between.
CompiledExpression PreparationRun::compile(const QString& expression, Band* container) {
    QList<AggregateCall> calls;
    const QString rewritten = rewriteAggregates(
        expression, kAggregateCall, int(m_aggregates.size()), calls,
        [this](const QString& name) { return qobject_cast<Band*>(m_report.FindObject(name)) != nullptr; });
    for (const AggregateCall& call : calls) {
        Aggregate a;
        a.call = call;
        if (!call.argument.isEmpty())
            a.argument = m_script.compileExpression(call.argument);
        a.container = container;
        a.dataBand = call.bandName.isEmpty() ? defaultAggregateBand(container)
                                             : qobject_cast<Band*>(m_report.FindObject(call.bandName));
        // A band name that leads to no band, or a page without data bands, ends in this error and
        // not in a total that stays 0.
        if (!a.dataBand)
            throw ReportError(QStringLiteral("The aggregate in %1 has no data band to count")
                                  .arg(container ? container->name() : QString()));
        const int index = int(m_aggregates.size());
        // The data band leads to the aggregates its rows feed, the container to those that start
        // again after it prints. An expression without a container gets no entry in the second
        // list, so its aggregates run on until run() resets them between passes.
        m_aggregatesByData[a.dataBand].push_back(index);
        if (container)
            m_aggregatesByContainer[container].push_back(index);
        m_aggregates.push_back(std::move(a));
    }
    return m_script.compileExpression(rewritten);
}

// A header, footer or group band counts the data band of its own node. Bands without a node, such
// as the title, summary or page footer, and a null container fall back to the first master band of
// the page.
Band* PreparationRun::defaultAggregateBand(Band* container) const {
    if (const DataNode* node = m_ownerOf.value(container))
        return node->data;
    return m_layout.masters.empty() ? nullptr : m_layout.masters.front().data;
}

// Compiled once per expression text and kept for the run. An aggregate in it is registered at the
// first call and counts the rows that print from then on.
ScriptValue PreparationRun::evaluate(const QString& expression) {
    auto it = m_expressions.find(expression);
    if (it == m_expressions.end())
        it = m_expressions.insert(expression, compile(stripBrackets(expression), nullptr));
    return it->evaluate(this);
}

QVariant PreparationRun::calc(const QString& expression) {
    return evaluate(expression).toVariant();
}

// Keeps one compiled text per view and compiles again when the source differs; aggregates in the
// new text are registered anew and start from zero. The reference points into m_texts, so use it
// before another text may be inserted.
const PreparationRun::CompiledText& PreparationRun::compiledText(ReportView* view, const QString& text,
                                                                 const QString& open, const QString& close) {
    auto it = m_texts.find(view);
    if (it != m_texts.end() && it->source == text)
        return *it;
    CompiledText ct;
    ct.source = text;
    Band* container = qobject_cast<Band*>(view->parentComponent());
    for (const TextPart& part : splitExpressions(text, open, close)) {
        CompiledText::Part p;
        p.isExpression = part.expression;
        if (part.expression) {
            try {
                p.expr = compile(part.text, container);
            } catch (const ScriptError& e) {
                throw ReportError(QStringLiteral("%1: error in expression [%2]: %3")
                                      .arg(view->name(), part.text, QString::fromUtf8(e.what())));
            }
        } else {
            p.literal = part.text;
        }
        ct.parts.push_back(std::move(p));
    }
    return *m_texts.insert(view, std::move(ct));
}

// The view must be a memo or a rich text: whatever is not a memo is cast to RichView and used
// without a check. A caller that passes valueKind has to pass value as well.
QString PreparationRun::evaluateText(ReportView* view, const QString& text, quint8* valueKind,
                                     double* value) {
    auto* memo = qobject_cast<MemoView*>(view);
    const bool allow = memo ? memo->allowExpressions() : qobject_cast<RichView*>(view)->allowExpressions();
    if (!allow)
        return text;
    // A script may change a text while it prints: the text there now is compiled (once).
    const CompiledText& ct = compiledText(view, text, memo ? memo->openDelimiter() : QStringLiteral("["),
                                          memo ? memo->closeDelimiter() : QStringLiteral("]"));
    QString out;
    for (const CompiledText::Part& p : ct.parts) {
        if (!p.isExpression) {
            out += p.literal;
            continue;
        }
        ScriptValue v;
        try {
            v = p.expr.evaluate(this);
        } catch (const ScriptError& e) {
            throw ReportError(QStringLiteral("%1: error in expression [%2]: %3")
                                  .arg(view->name(), p.expr.text(), QString::fromUtf8(e.what())));
        }
        // The raw value is kept when the whole text is a single expression: "[Total]" carries its
        // number along, while "Sum: [Total]" is plain text. A value of 12.5 thus stays available
        // next to its formatted form.
        if (valueKind && ct.parts.size() == 1 && v.isNumber()) {
            *valueKind = v.type() == ScriptValue::Type::DateTime ? PreparedObject::DateValue
                                                                 : PreparedObject::NumberValue;
            *value = v.toDouble();
        }
        if (!memo || memo->displayFormatKind() == MemoView::FormatText) {
            // A hidden zero drops just its own part: "Qty: [n]" with n = 0 still prints "Qty: ".
            if (memo && memo->hideZeros() && v.isNumber() && v.toDouble() == 0)
                continue;
            out += v.toString();
        } else {
            if (memo->hideZeros() && v.isNumber() && v.toDouble() == 0)
                continue;
            out += formatDisplayValue(memo->displayFormatKind(), memo->displayFormat(), v.toVariant());
        }
    }
    return out;
}

// An empty handler name means no event. A name that the script does not define is an error, so a
// misspelt handler stops the preparation instead of being passed over.
void PreparationRun::fireEvent(const QString& handler, QObject* sender) {
    if (handler.trimmed().isEmpty())
        return;
    if (!m_script.hasRoutine(handler))
        throw ReportError(QStringLiteral("The event handler %1 of %2 is not in the report script")
                              .arg(handler, sender->objectName()));
    try {
        m_script.call(handler, {ScriptValue(sender)}, this);
    } catch (const ScriptError& e) {
        throw ReportError(QStringLiteral("%1 (event of %2): %3")
                              .arg(handler, sender->objectName(), QString::fromUtf8(e.what())));
    }
}

// One handler on the band or on a single view counts for the whole band. The answer decides
// whether its state is saved, whether its objects share styles instead of prototypes, and whether
// it is laid out again after a break.
bool PreparationRun::hasEvents(Band* band) const {
    if (!band->onBeforePrint().isEmpty() || !band->onAfterPrint().isEmpty() || !band->onAfterData().isEmpty())
        return true;
    for (ReportView* v : band->views())
        if (!v->onBeforePrint().isEmpty() || !v->onAfterPrint().isEmpty() || !v->onAfterData().isEmpty())
            return true;
    return false;
}

// ---------------------------------------------------------------- aggregates

std::vector<RowValue> PreparationRun::rowValues(Band* dataBand) {
    // Evaluates the arguments for the current row without touching the totals, so that printBand
    // can add the same values again after a page break without evaluating them twice. Null and
    // empty values are left out: an average over 10, null and 20 is 30 / 2 = 15. Count takes the
    // row in any case.
    std::vector<RowValue> row;
    auto it = m_aggregatesByData.constFind(dataBand);
    if (it == m_aggregatesByData.constEnd())
        return row;
    for (int i : *it) {
        const Aggregate& a = m_aggregates[std::size_t(i)];
        if (a.call.kind == AggregateCall::Count) {
            row.push_back({i, 0});
            continue;
        }
        const ScriptValue v = a.argument.evaluate(this);
        if (v.isNullOrEmpty())
            continue;
        double d = 0;
        if (v.isNumber() || v.type() == ScriptValue::Type::Boolean) {
            d = v.toDouble();
        } else {
            try {
                d = v.toDouble();
            } catch (const ScriptError&) {
                continue; // a text that is no number does not count
            }
        }
        row.push_back({i, d});
    }
    return row;
}

void PreparationRun::accumulate(const std::vector<RowValue>& row) {
    for (const RowValue& r : row)
        m_aggregates[std::size_t(r.aggregate)].add(r.value);
}

std::vector<std::pair<int, Aggregate::Totals>>
PreparationRun::totalsOf(const std::vector<RowValue>& row) const {
    // Whole totals are copied because adding a row cannot be undone by subtraction: once a 9 has
    // replaced a maximum of 7, the 7 is gone.
    std::vector<std::pair<int, Aggregate::Totals>> saved;
    saved.reserve(row.size());
    for (const RowValue& r : row)
        saved.emplace_back(r.aggregate, m_aggregates[std::size_t(r.aggregate)].totals);
    return saved;
}

void PreparationRun::restoreTotals(const std::vector<std::pair<int, Aggregate::Totals>>& saved) {
    for (const auto& [i, totals] : saved)
        m_aggregates[std::size_t(i)].totals = totals;
}

void PreparationRun::resetAggregates(Band* container) {
    // Called after a band has printed, so that a group footer starts from zero for the next group
    // and a page footer for the next page.
    auto it = m_aggregatesByContainer.constFind(container);
    if (it == m_aggregatesByContainer.constEnd())
        return;
    const Band::Kind k = container->kind();
    if (container->isDataBand() || k == Band::Kind::Header || k == Band::Kind::GroupHeader ||
        k == Band::Kind::ReportTitle || k == Band::Kind::PageHeader || k == Band::Kind::ColumnHeader)
        return; // values shown before or with their rows run on
    // Aggregates with the bit of value 2 in their flags are left out and go on accumulating over
    // the whole pass.
    for (int i : *it)
        if (!(m_aggregates[std::size_t(i)].call.flags & 2))
            m_aggregates[std::size_t(i)].reset();
}

// ---------------------------------------------------------------- passes and pages

void PreparationRun::run() {
    // The data sets know where a preparation starts and ends, also when it fails.
    struct DataSetsScope {
        // QPointer, because a data set may be destroyed while the report is prepared; the
        // destructor then passes over it.
        QList<QPointer<ReportDataSet>> dataSets;
        explicit DataSetsScope(const QList<ReportDataSet*>& list) {
            for (ReportDataSet* ds : list) {
                dataSets.append(ds);
                ds->preparationStarted();
            }
        }
        ~DataSetsScope() {
            for (const QPointer<ReportDataSet>& ds : dataSets)
                if (ds)
                    ds->preparationEnded();
        }
    } scope(m_report.dataSets());
    setUpScript();
    const bool twoPasses = m_report.doublePass();
    if (twoPasses) {
        // The first pass serves to find the number of pages. Its output is thrown away below.
        m_finalPass = false;
        runPass();
        m_totalPages = m_pageNo;
        m_out.clear();
        // Both caches hold indices into the prototypes of m_out and would point at nothing after
        // the clear. The aggregates below are reset and not removed, because compiled expressions
        // refer to them by position.
        m_prototypes.clear();
        m_styles.clear();
        for (Aggregate& a : m_aggregates)
            a.reset();
    }
    m_finalPass = true;
    runPass();
    if (!twoPasses)
        m_totalPages = m_pageNo;
}

void PreparationRun::runPass() {
    // Page numbers start here and run on over the report's pages: if the first one fills three
    // sheets, the second begins on page 4.
    m_pageNo = 0;
    m_line = 0;
    m_current = nullptr;
    for (BasePage* p : m_report.pages()) {
        auto* page = qobject_cast<ReportPage*>(p);
        if (page && page->isVisible())
            preparePage(page);
    }
    for (ReportDataSet* ds : m_report.dataSets())
        ds->Close();
}

PageLayout PreparationRun::layoutOf(ReportPage* page) {
    // Builds the tree from the vertical order of the bands: a header or group header belongs to
    // the next data band below it, a footer to a data band above it. Moving a band in the design
    // can therefore change its owner. Bands at the same height keep their listed order.
    PageLayout layout;
    m_ownerOf.clear();
    QList<Band*> bands = page->bands();
    std::stable_sort(bands.begin(), bands.end(), [](Band* a, Band* b) { return a->top() < b->top(); });

    // The last data node of each level; details attach to the level above.
    std::vector<DataNode*> levels(4, nullptr);
    Band* pendingHeader = nullptr;
    std::vector<Band*> pendingGroups;
    // Attaches to the nearest level above that is present: a subdetail tries the last detail, then
    // the last master, and becomes a top node when there is neither.
    auto nodeList = [&](int level) -> std::vector<DataNode>& {
        for (int l = level - 1; l >= 1; --l)
            if (levels[std::size_t(l)])
                return levels[std::size_t(l)]->details;
        return layout.masters;
    };
    DataNode* last = nullptr; // the node footers and group footers attach to
    for (Band* b : bands) {
        using K = Band::Kind;
        switch (b->kind()) {
        case K::ReportTitle:
            layout.title = b;
            continue;
        case K::ReportSummary:
            layout.summary = b;
            continue;
        case K::PageHeader:
            layout.pageHeader = b;
            continue;
        case K::PageFooter:
            layout.pageFooter = b;
            continue;
        case K::ColumnHeader:
            layout.columnHeader = b;
            continue;
        case K::ColumnFooter:
            layout.columnFooter = b;
            continue;
        case K::Child:
            // Not part of the tree: child bands are found by name when their parent prints.
            continue;
        case K::Header:
            pendingHeader = b;
            continue;
        case K::GroupHeader:
            pendingGroups.push_back(b);
            continue;
        case K::GroupFooter:
            // Closes the innermost open group of the last data band.
            if (last) {
                // Searches from the back, as the headers are stored from outer to inner. With two
                // groups the first footer below the data goes to index 1 and the next to index 0;
                // a further one finds no open place and is dropped.
                auto inner = std::find(last->groupFooters.rbegin(), last->groupFooters.rend(), nullptr);
                if (inner != last->groupFooters.rend())
                    *inner = b;
            }
            continue;
        case K::Footer:
            // The deepest level without a footer takes it. After a master and a detail, the first
            // footer goes to the detail and the second to the master. Levels below the closed one
            // are cleared, so that a later band does not attach to them.
            for (int l = 3; l >= 1; --l)
                if (DataNode* n = levels[std::size_t(l)]; n && !n->footer) {
                    n->footer = b;
                    for (int d = l + 1; d <= 3; ++d)
                        levels[std::size_t(d)] = nullptr;
                    last = levels[std::size_t(l)];
                    break;
                }
            continue;
        case K::MasterData:
        case K::DetailData:
        case K::SubdetailData: {
            const int level = b->dataLevel();
            std::vector<DataNode>& list = nodeList(level);
            DataNode node;
            node.data = b;
            node.header = pendingHeader;
            node.groupHeaders = pendingGroups;
            // Same length as the headers, with null where a group has no footer: processNode uses
            // one index for both lists, and printBand ignores null.
            node.groupFooters.assign(pendingGroups.size(), nullptr);
            pendingHeader = nullptr;
            pendingGroups.clear();
            list.push_back(std::move(node));
            // The push may move the siblings in this list, so older pointers to them become
            // invalid. The pointer of this level is replaced here, deeper ones are cleared below,
            // and nodes of higher levels live in other lists.
            levels[std::size_t(level)] = &list.back();
            for (int d = level + 1; d <= 3; ++d)
                levels[std::size_t(d)] = nullptr;
            last = &list.back();
            continue;
        }
        }
    }
    return layout;
}

// m_page and m_layout belong to the page in hand and are read by newPage, the footers and
// outputBand. m_ownerOf and m_active point into m_layout, so the layout must not change until the
// page is done.
void PreparationRun::preparePage(ReportPage* page) {
    m_page = page;
    m_layout = layoutOf(page);
    // Owners, for the aggregates' default bands (the layout is final now: no more moves).
    std::function<void(const DataNode&)> own = [&](const DataNode& n) {
        m_ownerOf.insert(n.data, &n);
        if (n.header)
            m_ownerOf.insert(n.header, &n);
        if (n.footer)
            m_ownerOf.insert(n.footer, &n);
        for (Band* g : n.groupHeaders)
            m_ownerOf.insert(g, &n);
        for (Band* g : n.groupFooters)
            if (g)
                m_ownerOf.insert(g, &n);
        for (const DataNode& d : n.details)
            own(d);
    };
    for (const DataNode& n : m_layout.masters)
        own(n);
    // Every text is compiled before the first band prints, so that each aggregate counts every row.
    for (Band* b : page->bands())
        for (ReportView* v : b->views())
            if (auto* memo = qobject_cast<MemoView*>(v); memo && memo->allowExpressions())
                compiledText(v, sourceText(memo), memo->openDelimiter(), memo->closeDelimiter());
            else if (auto* rich = qobject_cast<RichView*>(v); rich && rich->allowExpressions())
                compiledText(v, rich->richText(), QStringLiteral("["), QStringLiteral("]"));

    dropKeeps();
    // At least one column, so that the division below is defined. A column width that is set is
    // converted from millimetres; otherwise the printable width is shared out: 720 over 3 columns
    // gives 240 each.
    m_columnCount = std::max(1, page->columns());
    m_columnWidth =
        page->columnWidth() > 0 ? page->columnWidth() * mm : page->printableWidth() / m_columnCount;
    m_inColumns = true;
    // Left for newPage to print, before or after the page header as the page asks. newPage clears
    // it, so the title comes once.
    m_pendingTitle = m_layout.title;
    newPage();
    for (const DataNode& n : m_layout.masters)
        processNode(n);
    if (m_layout.summary) {
        // The summary runs over the full width, so the columns are closed first and it starts
        // below the lowest of them.
        leaveColumns();
        printBand(m_layout.summary);
    }
    endPage(true);
    dropKeeps();
    m_page = nullptr;
}

void PreparationRun::printPageFooter(bool last) {
    Band* f = m_layout.pageFooter;
    if (!f || !f->isVisible())
        return;
    // A single page is both first and last, and the footer then needs both settings to print.
    if ((m_pageNo == 1 && !f->printOnFirstPage()) || (last && !f->printOnLastPage()))
        return;
    // The footer stands at the bottom of the page, whatever height it stretched to.
    double height = 0;
    StateGuard guard;
    // The state is taken before the first handler runs, so that changes made for this page do not
    // show on the next one.
    if (hasEvents(f))
        guard.saved = saveState(f);
    fireEvent(f->onBeforePrint(), f);
    std::vector<LaidOut> items = layoutBand(f, height);
    // Measured up from the bottom margin, so a footer that stretches grows upwards. newPage keeps
    // free just its design height, and m_curY is not touched here.
    const double top = (m_page->paperHeight() - m_page->bottomMargin()) * mm - height;
    outputBand(f, items, height, top);
    fireEvent(f->onAfterPrint(), f);
    for (const LaidOut& item : items)
        fireEvent(item.view->onAfterPrint(), item.view);
    resetAggregates(f);
}

// ---------------------------------------------------------------- data

PreparationRun::FrozenRow PreparationRun::snapshot(ReportDataSet* ds) {
    // Copies the values of the current row, so they can still be read after the data set has moved
    // on. Names and values share their index, and names are in upper case as field() expects.
    FrozenRow row;
    for (const QString& f : ds->GetFieldList()) {
        row.names << f.toUpper();
        row.values << ds->GetValue(f);
    }
    return row;
}

// Prints one data band with its headers, groups, details and footers over all its rows, and calls
// itself for the details after each printed row. An invisible data band takes its headers, footers
// and details with it.
void PreparationRun::processNode(const DataNode& node) {
    Band* band = node.data;
    if (!band->isVisible())
        return;
    ReportDataSet* ds = nullptr;
    if (!band->dataSetName().isEmpty()) {
        ds = m_report.GetDataset(band->dataSetName());
        if (!ds)
            throw ReportError(QStringLiteral("The data band %1 names the unknown data set %2")
                                  .arg(band->name(), band->dataSetName()));
    } else if (band->rowCount() <= 0) {
        // Without a data set the band prints its set number of rows; zero or less prints nothing,
        // the header included.
        return;
    }
    int row = 0;
    auto eof = [&] { return ds ? ds->Eof() : row >= band->rowCount(); };
    auto next = [&] {
        ++row;
        if (ds)
            ds->Next();
    };
    if (ds)
        ds->First();
    // With no rows neither the header nor the footers print.
    if (eof())
        return;

    // Detail bands count their own lines, so the line of the outer band is put back at the end.
    const int savedLine = m_line;
    const bool groups = !node.groupHeaders.empty();
    // The copy costs a read of all fields per row, so it is made just when a group or footer may
    // print after the data set has moved on.
    const bool keepLastRow = ds && (groups || node.footer);
    // Footers print after their last row, when the data set already stands on the next one:
    // they see that last row through a copy of its values.
    FrozenRow lastRow;
    auto printOnLastRow = [&](Band* b) {
        if (keepLastRow) {
            m_frozen.insert(ds, lastRow);
            holdFrozenCells();
        }
        printBand(b);
        if (keepLastRow) {
            m_frozen.remove(ds);
            holdFrozenCells();
        }
    };
    if (node.header) {
        // KeepHeader: the header does not stand alone at the bottom of a page.
        if (node.header->keepHeader() && node.header->isVisible() &&
            m_curY + node.header->height() + band->height() > m_bodyBottom + 1e-6 && m_curY > m_pageTop)
            breakBody(node.header);
        // Printed before the node joins m_active: a page break made for the header would otherwise
        // repeat it through reprintHeaders and then print it once more.
        printBand(node.header);
    }
    // From here a new page repeats the headers that ask for it.
    m_active.push_back(&node);
    std::vector<ScriptValue> previous;
    // When the filter rejects all rows, printedAny stays false and no footer prints, although the
    // header is already out.
    bool first = true, printedAny = false;
    int line = 0;
    // KeepTogether groups are kept from their header to their footer; KeepFooter keeps the last
    // row (with its group footers) together with the footer.
    std::vector<int> groupKeeps(node.groupHeaders.size(), -1);
    int footerKeep = -1;
    const bool keepFooter = band->keepFooter() && node.footer && node.footer->isVisible();
    while (!eof()) {
        // A rejected row is skipped before the groups, the line number and the copy of the last
        // row, so a footer sees the last row that printed.
        if (!band->filter().trimmed().isEmpty() && !evaluate(band->filter()).toBool()) {
            next();
            continue;
        }
        // Another row follows, so the previous one was not the last and need not stay with the
        // footer.
        endKeep(footerKeep);
        footerKeep = -1;
        if (groups) {
            std::vector<ScriptValue> values;
            for (Band* g : node.groupHeaders)
                values.push_back(g->condition().trimmed().isEmpty() ? ScriptValue()
                                                                    : evaluate(g->condition()));
            // Index of the outermost group whose value changed; the groups inside it start again
            // too. Grouped by country and city, a new city gives 1 and reopens the city alone,
            // while a new country gives 0 and reopens both, even if the city has the same name.
            // The first row opens them all.
            std::size_t changed = first ? 0 : values.size();
            if (!first)
                for (std::size_t i = 0; i < values.size(); ++i)
                    if (!values[i].identical(previous[i])) {
                        changed = i;
                        break;
                    }
            // Close the groups that end, innermost first, then open the new ones.
            if (!first)
                for (std::size_t i = values.size(); i-- > changed;) {
                    printOnLastRow(node.groupFooters[i]);
                    endKeep(groupKeeps[i]);
                    groupKeeps[i] = -1;
                }
            for (std::size_t i = changed; i < values.size(); ++i) {
                // The mark is set before the header prints, so that the header moves along with
                // its group.
                if (node.groupHeaders[i]->keepTogether())
                    groupKeeps[i] = beginKeep(true);
                printBand(node.groupHeaders[i]);
            }
            previous = std::move(values);
        }
        first = false;
        m_line = ++line;
        // Begun inactive, as it is not known yet whether this row is the last. breakBody ignores
        // the mark until activateKeep is called after the loop.
        if (keepFooter)
            footerKeep = beginKeep(false);
        // Spans the row and its details, as it ends after the loop below. The -1 for a band that
        // is not kept is ignored by endKeep.
        const int rowKeep = band->keepTogether() ? beginKeep(true) : -1;
        printBand(band);
        printedAny = true;
        for (const DataNode& d : node.details)
            processNode(d);
        endKeep(rowKeep);
        m_line = line;
        // Must come before next(), while the data set still stands on the printed row.
        if (keepLastRow)
            lastRow = snapshot(ds);
        next();
    }
    // The last row is out: if a group footer or the footer does not fit now, breakBody takes this
    // row along.
    activateKeep(footerKeep);
    if (printedAny)
        for (std::size_t i = node.groupFooters.size(); i-- > 0;) {
            printOnLastRow(node.groupFooters[i]);
            endKeep(groupKeeps[i]);
        }
    if (printedAny && node.footer)
        printOnLastRow(node.footer);
    endKeep(footerKeep);
    // After the footer, so that a page break it causes still repeats the headers of this node.
    m_active.pop_back();
    m_line = savedLine;
}

// ---------------------------------------------------------------- bands

std::vector<LaidOut> PreparationRun::layoutBand(Band* band, double& height) {
    // Evaluates and measures the views with positions relative to the band, and puts nothing on
    // the page, so printBand can lay the band out again after a break.
    std::vector<LaidOut> items;
    height = band->height();
    double stretched = height;
    for (ReportView* v : band->views()) {
        // Fired before the visibility test, so that a handler can show or hide the object for this
        // row.
        fireEvent(v->onBeforePrint(), v);
        if (!v->isVisible())
            continue; // objects that are not Printable show in the preview only
        LaidOut item;
        item.view = v;
        item.left = v->left();
        item.top = v->top();
        item.width = v->width();
        item.height = v->height();
        if (auto* memo = qobject_cast<MemoView*>(v)) {
            item.text = evaluateText(memo, sourceText(memo), &item.valueKind, &item.value);
        } else if (auto* rich = qobject_cast<RichView*>(v)) {
            item.text = evaluateText(rich, rich->richText());
        } else if (!isEngineDrawn(v) &&
                   (m_finalPass || v->sizeDependsOnData() || !v->onAfterData().isEmpty())) {
            // In a counting pass the data is fetched just where it can affect the size or a
            // handler waits for it, as the objects themselves are thrown away.
            v->GetData();
        }
        if (!v->onAfterData().isEmpty()) {
            // The handler sees the value as the text and may change it; the band's saved state
            // puts the template's text back afterwards.
            auto* memo = qobject_cast<MemoView*>(v);
            if (memo)
                memo->setText(item.text);
            fireEvent(v->onAfterData(), v);
            if (memo && memo->text() != item.text) {
                item.text = memo->text();
                // The number no longer belongs to a text that the handler replaced.
                item.valueKind = PreparedObject::NoValue;
            }
        }
        if (auto* memo = qobject_cast<MemoView*>(v);
            memo && band->isStretched() && memo->stretchMode() == MemoView::Stretch)
            item.height = std::max(item.height, PageRenderer::textHeight(*memo, item.text));
        stretched = std::max(stretched, item.top + item.height);
        items.push_back(std::move(item));
    }
    if (band->isStretched()) {
        // The band grows and does not shrink: with a design height of 20, a memo at 4 whose text
        // needs 30 makes it 34.
        height = stretched;
        // A second loop, because the final height is known after the last view. In a band of 34, a
        // memo at 4 that fills the height becomes 30 high.
        for (LaidOut& item : items)
            if (auto* memo = qobject_cast<MemoView*>(item.view);
                memo && memo->stretchMode() == MemoView::MaxHeight)
                item.height = std::max(item.height, height - item.top);
    }
    return items;
}

// One clone per view serves all its prints, so a thousand rows share one prototype. This holds for
// objects that no script changes; the others go through styleOf.
qint32 PreparationRun::prototypeOf(ReportView* view) {
    auto it = m_prototypes.constFind(view);
    if (it != m_prototypes.constEnd())
        return *it;
    std::unique_ptr<ReportComponent> copy(view->cloneTree());
    auto* v = qobject_cast<ReportView*>(copy.get());
    copy.release();
    const qint32 index = m_out.addPrototype(std::unique_ptr<ReportView>(v));
    m_prototypes.insert(view, index);
    return index;
}

qint32 PreparationRun::styleOf(ReportView* view) {
    // The key lists the class and the stored properties that make up the look. A script that
    // colours negative amounts red thus leads to two prototypes for the memo, however many rows
    // there are.
    QByteArray key = view->className().toUtf8();
    const QMetaObject* mo = view->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QLatin1String name(p.name());
        // Position, size and text are stored in each prepared object, so they must not split a
        // style. In the key they would give nearly every row a prototype of its own.
        if (!p.isStored() || name == QLatin1String("Name") || name == QLatin1String("Left") ||
            name == QLatin1String("Top") || name == QLatin1String("Width") ||
            name == QLatin1String("Height") || name == QLatin1String("Text") ||
            name == QLatin1String("RichText"))
            continue;
        const QVariant v = p.read(view);
        key += '\x1f';
        key += name.data();
        key += '=';
        // The form with alpha keeps colours apart that differ in transparency alone, and an
        // invalid colour gets a word of its own so that it does not pass for black.
        if (v.typeId() == QMetaType::QColor)
            key += v.value<QColor>().isValid() ? v.value<QColor>().name(QColor::HexArgb).toUtf8() : "none";
        else if (v.typeId() == QMetaType::QStringList)
            key += v.toStringList().join(QLatin1Char('\n')).toUtf8();
        else if (p.isEnumType())
            key += QByteArray::number(v.toInt());
        else
            key += v.toString().toUtf8();
    }
    // Binary content belongs to the look too: two pictures with equal properties but different
    // images must not share a prototype.
    for (const QString& b : view->binaryPropertyNames())
        key += '\x1e' + view->writeBinaryProperty(b);
    auto it = m_styles.constFind(key);
    if (it != m_styles.constEnd())
        return *it;
    std::unique_ptr<ReportComponent> copy(view->cloneTree());
    const qint32 index =
        m_out.addPrototype(std::unique_ptr<ReportView>(qobject_cast<ReportView*>(copy.release())));
    m_styles.insert(key, index);
    return index;
}

void PreparationRun::outputBand(Band* band, const std::vector<LaidOut>& items, double, double top) {
    // Left is the page margin plus the offset of the current column: in the third column of width
    // 240 a view at 10 stands at margin + 480 + 10. Full-width bands get no offset.
    const double left = m_page->leftMargin() * mm + columnOffset(band);
    for (const LaidOut& item : items) {
        PreparedObject o;
        o.left = float(left + item.left);
        o.top = float(top + item.top);
        o.width = float(item.width);
        o.height = float(item.height);
        o.text = item.text;
        // A zero hidden by evaluateText leaves an empty text but has set the value kind; an object
        // that shows nothing must not carry a number.
        o.valueKind = item.text.isEmpty() ? quint8(PreparedObject::NoValue) : item.valueKind;
        o.value = item.value;
        ReportView* v = item.view;
        if (isEngineDrawn(v) && hasEvents(qobject_cast<Band*>(v->parentComponent()))) {
            // A script may have changed the object for this print: it shares the style of the
            // objects that look the same.
            o.prototype = styleOf(v);
        } else if (!isEngineDrawn(v)) {
            // Such an object holds its data itself, so the state it has now is copied for this
            // print.
            std::unique_ptr<ReportComponent> copy(v->cloneTree());
            auto* cv = qobject_cast<ReportView*>(copy.get());
            copy.release();
            o.instance = m_out.addInstance(std::unique_ptr<ReportView>(cv));
        } else {
            o.prototype = prototypeOf(v);
        }
        m_current->objects.push_back(std::move(o));
        // Needed while a block is kept, since just such a block can move to another page and have
        // its page numbers evaluated again. The index is that of the object added above.
        if (!m_keeps.empty())
            if (auto* memo = qobject_cast<MemoView*>(v))
                keepPageText(memo, m_current->objects.size() - 1);
    }
}

void PreparationRun::printChildren(Band* band) {
    QSet<Band*> seen{band};
    for (Band* b = band; !b->childBandName().isEmpty();) {
        auto* child = qobject_cast<Band*>(m_report.FindObject(b->childBandName()));
        if (!child || seen.contains(child))
            break;
        seen.insert(child);
        printBand(child);
        b = child;
    }
}

void PreparationRun::printBand(Band* band, bool checkFit) {
    // Groups and nodes without a footer pass null. Callers that place a band themselves, such as
    // newPage and startColumn, pass false for checkFit; a break from there would start pages
    // within pages.
    if (!band)
        return;
    bool printed = false;
    // A band kept together with its child bands (data bands and groups keep in processNode).
    const int keep = checkFit && band->keepTogether() && !band->isDataBand() &&
                             band->kind() != Band::Kind::GroupHeader && !band->childBandName().isEmpty()
                         ? beginKeep(true)
                         : -1;
    {
        // Lives in an inner block, so the band has its stored state back before its child bands
        // print.
        StateGuard guard;
        if (hasEvents(band))
            guard.saved = saveState(band);
        if (band->isDataBand())
            fireEvent(band->onAfterData(), band);
        // Comes before the visibility test, so that the handler can suppress the band for this
        // row. A suppressed data band adds nothing to the totals.
        fireEvent(band->onBeforePrint(), band);
        if (band->isVisible()) {
            // The band that breaks the page is not repeated on the new page by reprintHeaders.
            struct Restore {
                // A page break prints headers through printBand as well, and each sets m_breaking
                // for itself. Putting the old value back keeps the outer band marked while the
                // remaining headers are repeated.
                Band*& ref;
                Band* old;
                ~Restore() { ref = old; }
            } restore{m_breaking, m_breaking};
            m_breaking = band;
            // A data band starts a new page before each row but the first.
            if (checkFit && band->startNewPage() && m_curY > m_pageTop &&
                !(band->isDataBand() && m_line == 1))
                newPage();
            // The row counts before its band is laid out (a running total on the band includes
            // it), but on the page it prints on: when it moves to the next page it is taken back
            // while the page it left closes, and counted again on the new one.
            std::vector<RowValue> row;
            if (band->isDataBand())
                row = rowValues(band);
            const std::vector<std::pair<int, Aggregate::Totals>> before = totalsOf(row);
            accumulate(row);
            double height = 0;
            std::vector<LaidOut> items = layoutBand(band, height);
            // At 950 with a height of 60 and a body that ends at 1000, the band moves on. At the
            // top of a column or page it prints even if it is too high, as it would not fit on the
            // next one either. The small tolerance keeps rounding from pushing out a band that
            // fits exactly.
            if (checkFit && m_curY + height > m_bodyBottom + 1e-6 && m_curY > m_pageTop) {
                restoreTotals(before);
                breakBody(band);
                // A block that moved along may leave no room for the band: it goes on further.
                if (m_curY + height > m_bodyBottom + 1e-6 && m_curY > m_pageTop)
                    breakBody(band);
                accumulate(row);
                // Page numbers and the like differ on the new page; a band with events keeps what
                // its handlers made (they ran once).
                if (!hasEvents(band))
                    items = layoutBand(band, height);
            }
            // Logged after a possible break: breakBody counts the logged rows of a moved block
            // again, and this row, added above by accumulate, would count twice.
            logKeptRow(row);
            // Tells breakBody which bands lie in a block, so that a header that moves with it is
            // not repeated above it too.
            if (!m_keeps.empty())
                m_keptBands.emplace_back(band, m_current->objects.size());
            // Before outputBand, so that what a view changes when notified is still in the copy
            // made of it.
            for (ReportView* n : m_report.notifyList())
                n->OnNotify(band);
            outputBand(band, items, height, m_curY);
            m_curY += height;
            fireEvent(band->onAfterPrint(), band);
            for (const LaidOut& item : items)
                fireEvent(item.view->onAfterPrint(), item.view);
            // After the output and the handlers, so that a handler that runs after printing still
            // finds the totals the band showed.
            resetAggregates(band);
            printed = true;
        }
    }
    if (printed)
        printChildren(band);
    // Ended after the child bands, so that the block covers them as well.
    endKeep(keep);
}

} // namespace platform::engine
