/*
 * Ties a band's kind to its registry name through Qt's meta-object for the Kind enumeration, so
 * renaming an enumerator changes the class name. Data sets and views are looked up afresh on each
 * call.
 */
#include "platform/report/model/Band.h"

#include "platform/report/model/Report.h"
#include "platform/report/model/ReportView.h"

#include <QMetaEnum>

namespace platform {

Band::Band(Kind kind, QObject* parent) : ReportComponent(parent), m_kind(kind) {
    setClassName(kindClassName(kind));
    setHeight(20);
}

QString Band::kindClassName(Kind kind) {
    return QString::fromLatin1(QMetaEnum::fromType<Kind>().valueToKey(int(kind)));
}

bool Band::kindFromClassName(const QString& name, Kind* kind) {
    bool ok = false;
    // An unknown name leaves *kind untouched. A null kind is allowed, for a caller that only wants
    // to know whether the name is valid.
    const int v = QMetaEnum::fromType<Kind>().keyToValue(name.toLatin1().constData(), &ok);
    if (ok && kind)
        *kind = Kind(v);
    return ok;
}

QList<Band::Kind> Band::allKinds() {
    QList<Kind> out;
    const QMetaEnum e = QMetaEnum::fromType<Kind>();
    for (int i = 0; i < e.keyCount(); ++i)
        out << Kind(e.value(i));
    return out;
}

bool Band::isDataBand() const {
    return dataLevel() > 0;
}

int Band::dataLevel() const {
    switch (m_kind) {
    case Kind::MasterData:
        return 1;
    case Kind::DetailData:
        return 2;
    case Kind::SubdetailData:
        return 3;
    default:
        return 0;
    }
}

ReportDataSet* Band::dataSet() const {
    // A band outside a report has nowhere to look the alias up, so it gives null.
    Report* r = report();
    return r ? r->GetDataset(m_dataSet) : nullptr;
}

QList<ReportView*> Band::views() const {
    QList<ReportView*> out;
    for (ReportComponent* c : childComponents())
        if (auto* v = qobject_cast<ReportView*>(c))
            out << v;
    return out;
}

} // namespace platform
