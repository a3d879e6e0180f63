#pragma once

#include "platform/report/engine/PreparedReport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>

namespace platform {

class Report;
class ReportView;
class ScriptEngine;

namespace engine {
class PreparationRun;
}

// Prepares a report into pages and keeps the result.
//
//   ReportEngine engine(&report);
//   if (engine.PrepareReport())                 // one or two passes (Report::doublePass)
//       preview.setPreparedReport(&engine.preparedReport());
//
// A preparation walks every visible report page: report title, page headers and footers, data
// bands over their data sets (master, detail and sub-detail, each with header and footer), groups
// with their conditions, children, the report summary; it breaks pages where a band does not fit,
// stretches texts and evaluates the expressions between the text objects' delimiters with the
// script engine: fields ([Query."Field"]), report variables, system variables (Page#,
// TotalPages#, Line#, Date, Time), aggregates (SUM, COUNT, AVG, MIN, MAX over a data band) and the
// functions of the report script and of the host. Script events of bands and objects (before
// print, after data, after print) run as the bands print. Objects of other classes (the chart)
// get BeforeStartReport before each preparation and GetData when their band prints, and a copy of
// each such object, taken after GetData, goes onto the page.
//
// While preparing, isRunning() and the report's isPreparing() are true; PrepareReport called
// then (for instance from a script that opened a modal dialog) returns false at once. A failed
// preparation leaves the last prepared report as it was, reports its error once: the signal
// preparationFailed and, unless the report is in silent mode, the message sink.
//
// Exposed to report scripts as "Engine" (Engine.Running, Engine.FinalPass, Engine.TotalPages,
// Engine.PageNo, Engine.CurY).
class ReportEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Running READ isRunning)
    Q_PROPERTY(bool FinalPass READ finalPass)
    Q_PROPERTY(bool DoublePass READ doublePass)
    Q_PROPERTY(int TotalPages READ totalPages)
    Q_PROPERTY(int PageNo READ pageNo)
    Q_PROPERTY(double CurY READ curY)
public:
    explicit ReportEngine(Report* report, QObject* parent = nullptr);
    ~ReportEngine() override;

    // The engine attached to a report, or nullptr (custom objects reach it this way).
    static ReportEngine* engineOf(const Report* report);

    Report* report() const { return m_report; }

    // Prepares the report. ClearLastReport false appends the new pages to those prepared before.
    // True on success.
    bool PrepareReport(bool ClearLastReport = true);
    bool isRunning() const;
    QString lastError() const { return m_lastError; }

    PreparedReport& preparedReport() { return m_prepared; }
    const PreparedReport& preparedReport() const { return m_prepared; }

    // The most script steps one run (an expression, an event handler, the report script's main
    // block) may take; 0 means no limit. A run over the budget fails the preparation.
    void setStepBudget(qint64 steps) { m_stepBudget = steps; }
    qint64 stepBudget() const { return m_stepBudget; }

    // Whether expressions of floating-point arithmetic read the fields of the data sets' current
    // rows through cells resolved once a preparation (the default) or look each field up by name at
    // every evaluation. Both give the same values; the second is the reference the first is
    // checked and measured against.
    void setFieldSlots(bool on) { m_fieldSlots = on; }
    bool fieldSlots() const { return m_fieldSlots; }

    // The notification list (the report's, see Report::addToNotifyList): objects told
    // (ReportView::OnNotify with the band) of every band about to print. Emptied before the
    // objects' BeforeStartReport of each preparation.
    void addNotification(ReportView* view);
    void removeNotification(ReportView* view);
    QList<ReportView*> notificationList() const;

    // Evaluates an expression of the report (fields, variables, system variables) as Report::Calc
    // does; inside a preparation it sees the current rows.
    QVariant Calc(const QString& expression);

    // The script of the preparation running, or nullptr.
    ScriptEngine* script() const;

    bool finalPass() const;
    bool doublePass() const;
    int totalPages() const;
    int pageNo() const;
    double curY() const;

signals:
    // Before a successful preparation replaces or extends the prepared report (views that a
    // preview holds may go), and after it did.
    void preparedReportAboutToChange();
    void reportPrepared();
    void preparationFailed(const QString& message);

private:
    friend class engine::PreparationRun;

    QPointer<Report> m_report;
    PreparedReport m_prepared;
    QString m_lastError;
    qint64 m_stepBudget = 10'000'000;
    bool m_fieldSlots = true;
    engine::PreparationRun* m_run = nullptr;
};

} // namespace platform
