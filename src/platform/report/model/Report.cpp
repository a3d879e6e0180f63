/*
 * Keeps a report as a tree of owned components and offers look-up, naming, creation and storage on
 * it. There is no index: pages, data sets and names are found by walking the tree on each call, so
 * results follow every change but cost a walk. createObject combines the class registry, a free
 * number from numbersTaken and setParentComponent. Saving and Assign use saveToXml, and the
 * loading methods and Assign end in loadFromXml, which replaces the whole tree. Handlers for
 * functions, expressions and file checks come from outside and stay in place through Clear.
 */
#include "platform/report/model/Report.h"
#include "platform/stream/DurableSave.h"

#include "platform/report/model/DataPage.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/model/TemplateStream.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace platform {

Report::Report(QObject* parent) : ReportComponent(parent) {
    setClassName(QStringLiteral("Report"));
    Clear();
}

Report::~Report() {
    // Children go before the report's own members (data-base objects close their queries).
    for (ReportComponent* c : childComponents())
        delete c;
}

// Resets only the options that belong to the template. The added functions, the handlers, the
// settings path, the file name and the notify list stay. The unknown attributes and elements must
// go too, or leftovers of the previous template would be written into the next one saved.
void Report::resetOptions() {
    m_reportName.clear();
    m_doublePass = false;
    m_silentMode = false;
    m_destroyForms = true;
    m_variables.clear();
    m_scriptLanguage = QStringLiteral("PascalScript");
    m_script.clear();
    unknownAttributes().clear();
    unknownElements().clear();
}

void Report::Clear() {
    // childComponents() returns a separate list, so deleting a child, which also takes it out of
    // QObject's own child list, does not disturb the loop.
    for (ReportComponent* c : childComponents())
        delete c;
    resetOptions();
    auto* data = new DataPage();
    data->setClassName(QStringLiteral("DataPage"));
    data->setObjectName(QStringLiteral("Data"));
    data->setParent(this);
}

QList<BasePage*> Report::pages() const {
    QList<BasePage*> out;
    for (ReportComponent* c : childComponents())
        if (auto* p = qobject_cast<BasePage*>(c))
            out << p;
    return out;
}

int Report::pageCount() const {
    return int(pages().size());
}

// Builds the page list anew on each call, so a loop over many pages is cheaper over one pages()
// result.
BasePage* Report::page(int index) const {
    const QList<BasePage*> all = pages();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

DataPage* Report::dataPage() const {
    for (BasePage* p : pages())
        if (auto* d = qobject_cast<DataPage*>(p))
            return d;
    return nullptr;
}

ReportPage* Report::addReportPage() {
    // The cast is unchecked: it relies on the registry making a ReportPage for this class name.
    auto* page = static_cast<ReportPage*>(createObject(QStringLiteral("ReportPage"), this));
    return page;
}

// The search starts at the children, so the report's own name is never found here and does not
// block a component from using it.
ReportComponent* Report::FindObject(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    for (ReportComponent* c : childComponents())
        if (ReportComponent* found = c->findChildComponent(name))
            return found;
    return nullptr;
}

QSet<qint64> Report::numbersTaken(const QString& base) const {
    QSet<qint64> taken;
    for (const ReportComponent* c : allObjects()) {
        const QString n = c->name();
        // A name counts only if something follows the base and does not start with 0. For base
        // "Page", the names "Page1", "page3" and "Page02" give {1, 3}: "Page02" can never clash
        // with a generated name. A suffix that is no number, as in "PageX", fails the conversion
        // below.
        if (n.size() <= base.size() || !n.startsWith(base, Qt::CaseInsensitive) ||
            n[base.size()] == QLatin1Char('0'))
            continue;
        bool ok = false;
        const qint64 number = QStringView(n).mid(base.size()).toLongLong(&ok);
        if (ok && number > 0)
            taken.insert(number);
    }
    return taken;
}

QString Report::makeUniqueName(const QString& base) const {
    // One walk over the report: the numbers already taken after this base.
    const QSet<qint64> taken = numbersTaken(base);
    qint64 n = 1;
    // Fills the first gap: with {1, 3} taken, the loop stops at 2. It ends after at most one step
    // more than there are taken numbers.
    while (taken.contains(n))
        ++n;
    return base + QString::number(n);
}

ReportComponent* Report::createObject(const QString& className, ReportComponent* parent) {
    const ObjectClassInfo* info = objectRegistry().find(className);
    if (!info)
        throw ReportError(QStringLiteral("Unknown object class \"%1\"").arg(className));
    // The unique_ptr holds the object until it has a parent, because setParentComponent can throw,
    // for instance when the parent lies in another report that already uses the name. After
    // release() the parent owns it.
    std::unique_ptr<ReportComponent> c(objectRegistry().create(className));
    if (!c)
        throw ReportError(QStringLiteral("The class \"%1\" cannot be created").arg(className));
    c->setObjectName(makeUniqueName(info->baseName));
    c->setParentComponent(parent ? parent : this);
    return c.release();
}

QString Report::variable(const QString& name) const {
    for (const QString& line : m_variables) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" splits the line, so "Total=A=1" gives "A=1" for "total". Lines
        // without "=" or with nothing before it are skipped.
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Report::setVariable(const QString& name, const QString& expression) {
    const QString line = name + QLatin1Char('=') + expression;
    for (QString& existing : m_variables) {
        const int eq = existing.indexOf(QLatin1Char('='));
        if (eq > 0 && existing.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            // The whole line is replaced at its old position, so the order stays and the name
            // takes the new spelling.
            existing = line;
            return;
        }
    }
    m_variables << line;
}

void Report::AddFunction(const QString& declaration, const QString& category, const QString& description) {
    // Only the declaration is compared; a repeat with another category or description leaves the
    // first entry as it was.
    for (const FunctionDeclaration& f : m_functions)
        if (f.declaration.compare(declaration, Qt::CaseInsensitive) == 0)
            return;
    m_functions << FunctionDeclaration{declaration, category, description};
}

QVariant Report::callUserFunction(const QString& methodName, const QVariantList& args) const {
    return m_userFunction ? m_userFunction(methodName, args) : QVariant();
}

QVariant Report::Calc(const QString& expression) const {
    if (!m_calculator)
        throw ReportError(QStringLiteral("The expression \"%1\" cannot be evaluated outside a preparation")
                              .arg(expression));
    return m_calculator(expression);
}

void Report::addToNotifyList(ReportView* view) {
    for (const QPointer<ReportView>& v : m_notifyList)
        if (v == view)
            return;
    if (view)
        m_notifyList << view;
}

QList<ReportView*> Report::notifyList() const {
    QList<ReportView*> out;
    // A QPointer turns null when its view is destroyed, so views that are gone drop out here.
    for (const QPointer<ReportView>& v : m_notifyList)
        if (v)
            out << v.data();
    return out;
}

bool Report::isDatabaseFileAllowed(const QString& path) const {
    return !m_fileFilter || m_fileFilter(path);
}

QList<ReportDataSet*> Report::dataSets() const {
    QList<ReportDataSet*> out;
    for (ReportComponent* c : allObjects())
        if (auto* ds = qobject_cast<ReportDataSet*>(c))
            out << ds;
    return out;
}

ReportDataSet* Report::GetDataset(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    const QList<ReportDataSet*> all = dataSets();
    // User names are searched through the whole report before any component name. If the first
    // data set is named "Orders" and a later one has the user name "Orders", the later one is
    // returned.
    for (ReportDataSet* ds : all)
        if (ds->userName().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    for (ReportDataSet* ds : all)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

QString Report::GetAlias(const ReportDataSet* dataSet) const {
    if (!dataSet)
        return QString();
    return dataSet->userName().isEmpty() ? dataSet->name() : dataSet->userName();
}

QStringList Report::GetDataSetList() const {
    QStringList out;
    for (ReportDataSet* ds : dataSets())
        out << GetAlias(ds);
    return out;
}

QByteArray Report::saveToXml() const {
    return TemplateStream::writeReport(*this);
}

void Report::SaveToStream(QIODevice& device) const {
    const QByteArray xml = saveToXml();
    if (device.write(xml) != xml.size())
        throw ReportError(QStringLiteral("Cannot write the report: %1").arg(device.errorString()));
}

void Report::SaveToFile(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    // If this throws, the QSaveFile is destroyed without a commit, which discards the temporary
    // file and leaves an existing file at the path unchanged.
    SaveToStream(f);
    if (!platform::commitDurably(f))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
}

void Report::loadFromXml(const QByteArray& xml) {
    // Tested before anything is deleted, so a refused load leaves the report as it was.
    if (m_preparing)
        throw ReportError(QStringLiteral("The report cannot be loaded while it is being prepared"));
    // Read the whole template before anything of this report changes its parent: the pages are
    // read into this report after Clear, and any error clears it again.
    for (ReportComponent* c : childComponents())
        delete c;
    resetOptions();
    const QString keepName = objectName();
    try {
        TemplateStream::readReport(*this, xml);
    } catch (...) {
        // Removes whatever part of the template was already read. The earlier content was deleted
        // before reading and does not come back; only the object name is restored.
        Clear();
        setObjectName(keepName);
        throw;
    }
    // Page 0 is the data page: a template without one gets an empty one in front.
    const QList<BasePage*> all = pages();
    if (all.isEmpty() || !qobject_cast<DataPage*>(all.first())) {
        // QObject appends a new child at the end of its list, so the pages are taken off and put
        // back after the data page, in their old order.
        for (BasePage* p : all)
            p->setParent(nullptr);
        auto* data = new DataPage();
        data->setClassName(QStringLiteral("DataPage"));
        data->setObjectName(FindObject(QStringLiteral("Data")) ? makeUniqueName(QStringLiteral("Data"))
                                                               : QStringLiteral("Data"));
        data->setParent(this);
        for (BasePage* p : all)
            p->setParent(this);
    }
}

void Report::LoadFromStream(QIODevice& device) {
    loadFromXml(device.readAll());
}

void Report::LoadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    loadFromXml(f.readAll());
    // Set only after a successful load, so a failed one keeps the previous file name.
    m_fileName = path;
}

void Report::Assign(const ReportComponent& source) {
    const auto* other = qobject_cast<const Report*>(&source);
    if (!other)
        throw ReportError(QStringLiteral("Cannot assign a %1 to a report").arg(source.className()));
    // Going on would delete and rebuild every component, leaving pointers to the old ones
    // dangling.
    if (other == this)
        return;
    loadFromXml(other->saveToXml());
    // These two are not in the XML and are copied by hand. Handlers, added functions and the file
    // filter are not taken over.
    m_iniFile = other->m_iniFile;
    m_fileName = other->m_fileName;
}

} // namespace platform
