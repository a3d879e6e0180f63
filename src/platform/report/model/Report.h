#pragma once

#include "platform/report/model/DataPage.h"
#include "platform/report/model/ReportComponent.h"
#include "platform/report/model/ReportPage.h"

#include <QIODevice>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <functional>

namespace platform {

class ReportDataSet;
class ReportView;

// A banded report: the root component. Its children are pages in order: page 0 is the data page
// (data-base and query objects), report pages follow, dialog pages may stand among them.
//
// The report owns its engine options and script, stores itself as an XML template (see
// docs/report-format.md and saveToXml / loadFromXml) and is the scope of unique component names.
// Preparation, drawing and preview are built on top of this model: they use isPreparing(), the
// data-set look-up and the hooks of ReportView.
class Report : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString ReportName READ reportName WRITE setReportName)
    Q_PROPERTY(bool DoublePass READ doublePass WRITE setDoublePass)
    Q_PROPERTY(bool SilentMode READ silentMode WRITE setSilentMode)
    Q_PROPERTY(bool DestroyForms READ destroyForms WRITE setDestroyForms)
    Q_PROPERTY(QStringList Variables READ variables WRITE setVariables)
    Q_PROPERTY(QString ScriptLanguage READ scriptLanguage WRITE setScriptLanguage)
    Q_PROPERTY(QString Script READ script WRITE setScript)
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    Report* report() const override { return const_cast<Report*>(this); }

    // Removes every page and object and leaves one empty data page named "Data". The engine
    // options, script and variables go back to their defaults as well.
    void Clear();

    // --- pages
    QList<BasePage*> pages() const;
    int pageCount() const;
    BasePage* page(int index) const; // nullptr outside 0..pageCount()-1
    // The first data page, or nullptr.
    DataPage* dataPage() const;
    // Appends a report page with a unique name ("Page1", ...) and the default paper: A4 portrait,
    // 210 x 297 mm, margins of 10 mm.
    ReportPage* addReportPage();

    // --- components
    // The component of that name anywhere in the report, without regard to case; nullptr if none.
    ReportComponent* FindObject(const QString& name) const;
    // base + the smallest number from 1 on that makes a name no component of the report carries.
    QString makeUniqueName(const QString& base) const;
    // The numbers n for which a component is named base + n (n from 1, without leading zeros), to
    // name many new components after one walk over the report.
    QSet<qint64> numbersTaken(const QString& base) const;
    // Creates an object of a registered class (see ObjectRegistry) under parent, with a unique name
    // made from the class's base name. Throws ReportError for an unknown class.
    ReportComponent* createObject(const QString& className, ReportComponent* parent);

    // --- engine options (stored)
    QString reportName() const { return m_reportName; }
    void setReportName(const QString& v) { m_reportName = v; }
    bool doublePass() const { return m_doublePass; }
    void setDoublePass(bool v) { m_doublePass = v; }
    bool silentMode() const { return m_silentMode; }
    void setSilentMode(bool v) { m_silentMode = v; }
    // True (the default): dialog pages' forms are destroyed after each preparation.
    bool destroyForms() const { return m_destroyForms; }
    void setDestroyForms(bool v) { m_destroyForms = v; }

    // Report variables as lines "name=expression", in order.
    QStringList variables() const { return m_variables; }
    void setVariables(const QStringList& v) { m_variables = v; }
    QString variable(const QString& name) const; // the expression, empty when there is none
    void setVariable(const QString& name, const QString& expression);

    QString scriptLanguage() const { return m_scriptLanguage; }
    void setScriptLanguage(const QString& v) { m_scriptLanguage = v; }
    QString script() const { return m_script; }
    void setScript(const QString& v) { m_script = v; }

    // --- run-time state (not stored)
    // True while the report is being prepared; the preparation sets it (PreparingScope) and
    // callers test it to refuse re-entry and to keep the report unchanged meanwhile.
    bool isPreparing() const { return m_preparing; }
    class PreparingScope {
    public:
        explicit PreparingScope(Report& r) : m_report(r), m_was(r.m_preparing) { r.m_preparing = true; }
        ~PreparingScope() { m_report.m_preparing = m_was; }
        PreparingScope(const PreparingScope&) = delete;
        PreparingScope& operator=(const PreparingScope&) = delete;

    private:
        Report& m_report;
        bool m_was;
    };

    // Script functions that the host adds ("Procedure UpdateReport"), in order, without repeats.
    void AddFunction(const QString& declaration, const QString& category = QString(),
                     const QString& description = QString());
    struct FunctionDeclaration {
        QString declaration, category, description;
    };
    QList<FunctionDeclaration> functions() const { return m_functions; }
    // Called by the script engine for a host function: the upper-case method name and the
    // arguments; returns the result (an invalid QVariant for a procedure).
    using UserFunctionHandler = std::function<QVariant(const QString& methodName, const QVariantList& args)>;
    void setUserFunctionHandler(UserFunctionHandler handler) { m_userFunction = std::move(handler); }
    QVariant callUserFunction(const QString& methodName, const QVariantList& args) const;
    bool hasUserFunctionHandler() const { return bool(m_userFunction); }

    // Evaluates an expression of the report ("[Query.\"Field\"] * 2", "Page#") and returns its
    // value. The preparation installs the evaluator (the script engine); without one Calc throws
    // ReportError.
    using Calculator = std::function<QVariant(const QString& expression)>;
    void setCalculator(Calculator calc) { m_calculator = std::move(calc); }
    QVariant Calc(const QString& expression) const;

    // The report engine's settings file (the designer's and preview's own settings).
    QString iniFile() const { return m_iniFile; }
    void setIniFile(const QString& path) { m_iniFile = path; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }

    // The host's further restriction of the files that data-base objects of this report may open.
    // A data-base object asks it with the full path before it connects; without a filter every
    // file is allowed. The document panel allows only its own data-base file.
    using DatabaseFileFilter = std::function<bool(const QString& path)>;
    void setDatabaseFileFilter(DatabaseFileFilter filter) { m_fileFilter = std::move(filter); }
    bool isDatabaseFileAllowed(const QString& path) const;

    // Views that asked to hear of each band the preparation prints (OnNotify). The preparation
    // empties the list before BeforeStartReport; views remove themselves when they go.
    void addToNotifyList(ReportView* view);
    void clearNotifyList() { m_notifyList.clear(); }
    QList<ReportView*> notifyList() const;

    // --- data sets
    // Every data set of the report in tree order.
    QList<ReportDataSet*> dataSets() const;
    // The data set whose user name or component name equals name without regard to case.
    ReportDataSet* GetDataset(const QString& name) const;
    // The name by which expressions refer to the data set: its user name, else its component name.
    QString GetAlias(const ReportDataSet* dataSet) const;
    // The aliases of all data sets in tree order.
    QStringList GetDataSetList() const;

    // --- template stream (XML, see docs/report-format.md)
    QByteArray saveToXml() const;
    void SaveToStream(QIODevice& device) const;
    // Writes through QSaveFile; throws ReportError when the file cannot be written.
    void SaveToFile(const QString& path) const;
    // Replaces the whole report by the template. On any error (bad XML, unknown class, bad value,
    // duplicate or invalid name) the report is cleared to one empty data page and ReportError is
    // thrown. Loading never connects a data-base object and never runs a script.
    void loadFromXml(const QByteArray& xml);
    void LoadFromStream(QIODevice& device);
    void LoadFromFile(const QString& path);
    // A full copy of another report through the template stream.
    void Assign(const ReportComponent& source) override;

private:
    void resetOptions();

    QString m_reportName;
    bool m_doublePass = false;
    bool m_silentMode = false;
    bool m_destroyForms = true;
    QStringList m_variables;
    QString m_scriptLanguage = QStringLiteral("PascalScript");
    QString m_script;
    bool m_preparing = false;
    QList<FunctionDeclaration> m_functions;
    UserFunctionHandler m_userFunction;
    QString m_iniFile;
    QString m_fileName;
    DatabaseFileFilter m_fileFilter;
    Calculator m_calculator;
    QList<QPointer<ReportView>> m_notifyList;
};

} // namespace platform
