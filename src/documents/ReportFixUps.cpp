#include "documents/ReportFixUps.h"

#include "platform/report/model/DataPage.h"
#include "platform/report/model/DbxDatabase.h"
#include "platform/report/model/DbxQuery.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"

#include <memory>
#include <vector>

using namespace platform;

namespace {

// Changes a to z alone and ignores the locale: "Query1é" gives "QUERY1é".
QString asciiUpper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// Returns a list of its own, so callers can add and delete page objects while going through it.
// Without a first page it is empty.
template <class T> QList<T*> objectsOfFirstPage(const Report& report) {
    QList<T*> out;
    if (BasePage* page = report.page(0))
        for (ReportComponent* c : page->allObjects())
            if (auto* t = qobject_cast<T*>(c))
                out << t;
    return out;
}

template <class T> T* makeOn(ReportComponent* parent, const char* className) {
    auto* c = new T();
    c->setClassName(QString::fromLatin1(className));
    c->setParentComponent(parent); // gets a unique temporary name
    return c;
}

} // namespace

void ConvertDBXDatabases(Report& report) {
    BasePage* page = report.page(0);
    if (!page)
        return;
    std::vector<std::pair<DbxDatabase*, SqliteDatabase*>> pairs;
    for (DbxDatabase* old : objectsOfFirstPage<DbxDatabase>(report)) {
        auto* db = makeOn<SqliteDatabase>(page, "SqliteDatabase");
        db->setDriverName(QStringLiteral("SQLite"));
        db->setLoginPrompt(false);
        db->setParams(old->params());
        pairs.emplace_back(old, db);
    }
    // The old objects go first, so that no two objects carry one name at any time.
    for (auto& [old, db] : pairs) {
        // The name is copied out first, since the old object is gone when it is needed.
        const QString name = old->name();
        delete old;
        db->setName(name);
    }
}

void ConvertDBXQueries(Report& report) {
    BasePage* page = report.page(0);
    if (!page)
        return;
    // Names and links are kept as text because they are used after the old queries are deleted.
    std::vector<std::pair<QString, SqliteQuery*>> made;
    std::vector<QString> links;
    for (DbxQuery* old : objectsOfFirstPage<DbxQuery>(report)) {
        auto* q = makeOn<SqliteQuery>(page, "SqliteQuery");
        q->setFieldAliases(old->fieldAliases());
        q->setSql(old->sql());
        q->setUserName(old->userName());
        // The master is copied by name, which still fits because each new query takes over its old
        // name.
        q->setMasterName(old->masterName());
        made.emplace_back(old->name(), q);
        links.push_back(old->databaseName());
    }
    // All old queries go before the first rename, so each old name is free when its successor
    // takes it.
    for (DbxQuery* old : objectsOfFirstPage<DbxQuery>(report))
        delete old;
    const QList<SqliteDatabase*> databases = objectsOfFirstPage<SqliteDatabase>(report);
    for (std::size_t i = 0; i < made.size(); ++i) {
        SqliteQuery* q = made[i].second;
        q->setName(made[i].first);
        // The data-base object that replaced the old link (ConvertDBXDatabases keeps names),
        // else the page's first SQLite data-base object.
        SqliteDatabase* link = nullptr;
        // A name that is not found, or belongs to an object of another type, leaves link null and
        // leads to the fallback.
        if (!links[i].isEmpty())
            link = qobject_cast<SqliteDatabase*>(page->findChildComponent(links[i]));
        if (!link && !databases.isEmpty())
            link = databases.first();
        // link is still nullptr here when the page has no SQLite data-base object.
        q->setDatabase(link);
    }
}

// "Test 1-é" gives "Test_1__". Results need not be unique ("a b" and "a-b" both give "a_b"), and a
// leading digit stays. A character outside the BMP takes two UTF-16 units and so gives two
// underscores.
QString MakeComponentName(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
        if (!ok)
            c = QLatin1Char('_');
    }
    return out;
}

bool ReportHasObject(const Report& report, const QString& name) {
    return report.FindObject(name) != nullptr;
}

bool ComponentListHasName(const QList<ReportComponent*>& list, const QString& name) {
    const QString wanted = asciiUpper(name);
    // Null entries of the list are skipped.
    for (const ReportComponent* c : list)
        if (c && asciiUpper(c->name()) == wanted)
            return true;
    return false;
}

DataPage* FindDataPage(const Report& report) {
    return report.dataPage();
}

bool DataPageHasFDQuery(const Report& report, const QString& name) {
    DataPage* page = FindDataPage(report);
    if (!page)
        return false;
    const QString wanted = asciiUpper(name);
    for (ReportComponent* c : page->allObjects())
        if (qobject_cast<SqliteQuery*>(c) && asciiUpper(c->name()) == wanted)
            return true;
    return false;
}

bool AddFDQuery(ReportComponent* owner, const QString& name, const QString& sql, const QStringList* aliases) {
    if (!owner)
        return false;
    // The unique_ptr frees the query if a setter throws; the owner is untouched until
    // setParentComponent.
    auto q = std::make_unique<SqliteQuery>();
    q->setClassName(QStringLiteral("SqliteQuery"));
    q->setName(name); // refused names throw before anything is added
    SqliteDatabase* link = nullptr;
    // A failed cast sets link back to nullptr, so it ends null when no object matches.
    for (ReportComponent* c : owner->allObjects())
        if ((link = qobject_cast<SqliteDatabase*>(c)))
            break;
    q->setDatabase(link);
    if (aliases)
        q->setFieldAliases(*aliases);
    q->setSql(sql);
    q->setParentComponent(owner);
    // The query now belongs to the owner's components, so the unique_ptr must let go of it or it
    // would be deleted on return.
    q.release();
    return true;
}
