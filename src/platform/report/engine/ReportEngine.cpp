/*
 * Runs a preparation into a separate PreparedReport and adds that to the kept result only if it
 * succeeds. While it runs, m_run points to it, and Calc, script and the page queries answer from
 * it; otherwise Calc uses the report's current rows and the page count comes from the kept pages.
 * A map from report to engine lets other objects find the engine, and the report holds a callback
 * into Calc that the destructor takes back.
 */
#include "platform/report/engine/ReportEngine.h"

#include "platform/report/engine/EngineRun.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"
#include "platform/widgets/MessageSink.h"

#include <QHash>

namespace platform {

namespace {

// Function-local, so the map exists before the first engine needs it. It has no lock: engines must
// be created, looked up and destroyed on one thread.
QHash<const Report*, ReportEngine*>& engines() {
    static QHash<const Report*, ReportEngine*> map;
    return map;
}

// A resolver for Calc outside a preparation: the current rows of the data sets.
class FieldResolver final : public ScriptResolver {
public:
    explicit FieldResolver(const Report& r) : m_report(r) {}
    bool field(const ScriptFieldRef& ref, ScriptValue& value) const override {
        ReportDataSet* ds = m_report.GetDataset(ref.dataSet);
        if (!ds || !ds->HasField(ref.field))
            return false;
        value = ScriptValue::fromVariant(ds->GetValue(ref.field));
        return true;
    }

private:
    const Report& m_report;
};

} // namespace

ReportEngine::ReportEngine(Report* report, QObject* parent) : QObject(parent), m_report(report) {
    Q_ASSERT(report);
    engines().insert(report, this);
    report->setCalculator([this](const QString& e) { return Calc(e); });
}

ReportEngine::~ReportEngine() {
    // Searched by engine rather than by report, as m_report is already null if the report was
    // destroyed first.
    for (auto it = engines().begin(); it != engines().end();)
        it = it.value() == this ? engines().erase(it) : std::next(it);
    if (m_report)
        m_report->setCalculator({});
}

ReportEngine* ReportEngine::engineOf(const Report* report) {
    return engines().value(report);
}

bool ReportEngine::isRunning() const {
    return m_report && m_report->isPreparing();
}

bool ReportEngine::PrepareReport(bool ClearLastReport) {
    if (!m_report) {
        m_lastError = QStringLiteral("The report is gone");
        return false;
    }
    if (m_report->isPreparing())
        return false; // a preparation is running (a script's dialog, a timer): no second one
    Report::PreparingScope preparing(*m_report);
    PreparedReport fresh;
    engine::PreparationRun run(*this, fresh);
    // Points to a local object, so it must be reset before this method returns; the catch below
    // brings a failed run to the same reset as a successful one.
    m_run = &run;
    QString error;
    try {
        m_report->clearNotifyList();
        for (BasePage* page : m_report->pages())
            if (qobject_cast<ReportPage*>(page))
                for (ReportComponent* c : page->allObjects())
                    if (auto* v = qobject_cast<ReportView*>(c))
                        v->BeforeStartReport();
        run.run();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        // An empty error stands for success below, so an exception without a message needs a text
        // of its own.
        if (error.isEmpty())
            error = QStringLiteral("The report could not be prepared");
    }
    m_run = nullptr;
    if (!error.isEmpty()) {
        // Closed so that a failed preparation leaves no cursor open on the data base.
        for (ReportDataSet* ds : m_report->dataSets())
            try {
                // Each data set is closed under its own try, so one that throws neither keeps the
                // rest open nor hides the error that ended the run.
                ds->Close();
            } catch (const std::exception&) {
            }
        m_lastError = error;
        emit preparationFailed(error);
        if (!m_report->silentMode())
            showMessage(error, MessageKind::Error);
        return false;
    }
    m_lastError.clear();
    emit preparedReportAboutToChange();
    if (ClearLastReport)
        m_prepared.clear();
    m_prepared.append(std::move(fresh));
    emit reportPrepared();
    return true;
}

void ReportEngine::addNotification(ReportView* view) {
    if (m_report)
        m_report->addToNotifyList(view);
}

void ReportEngine::removeNotification(ReportView* view) {
    if (!m_report)
        return;
    // Works on a copy because the report's list is emptied before it is refilled. All entries for
    // view go, and the others keep their order.
    QList<ReportView*> keep = m_report->notifyList();
    keep.removeAll(view);
    m_report->clearNotifyList();
    for (ReportView* v : keep)
        m_report->addToNotifyList(v);
}

QList<ReportView*> ReportEngine::notificationList() const {
    return m_report ? m_report->notifyList() : QList<ReportView*>();
}

// Inside a preparation the run evaluates with its own script. Outside one, each call builds a new
// ScriptEngine with the same step budget, so no script state is shared between calls.
QVariant ReportEngine::Calc(const QString& expression) {
    if (m_run)
        return m_run->calc(expression);
    if (!m_report)
        throw ReportError(QStringLiteral("The report is gone"));
    ScriptEngine script;
    script.setStepBudget(m_stepBudget);
    FieldResolver resolver(*m_report);
    QString e = expression.trimmed();
    if (e.startsWith(QLatin1Char('[')) && e.endsWith(QLatin1Char(']')))
        e = e.mid(1, e.size() - 2);
    return script.evaluate(e, &resolver).toVariant();
}

ScriptEngine* ReportEngine::script() const {
    return m_run ? &m_run->script() : nullptr;
}

// Without a run this answers true, as in a last pass.
bool ReportEngine::finalPass() const {
    return m_run ? m_run->finalPass() : true;
}

bool ReportEngine::doublePass() const {
    return m_report && m_report->doublePass();
}

int ReportEngine::totalPages() const {
    return m_run ? m_run->totalPages() : m_prepared.pageCount();
}

int ReportEngine::pageNo() const {
    return m_run ? m_run->pageNo() : 0;
}

double ReportEngine::curY() const {
    return m_run ? m_run->curY() : 0;
}

} // namespace platform
