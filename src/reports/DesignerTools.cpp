/*
 * Builds header, data and footer bands on a report page from a list of channels, and edits the
 * objects selected in the designer: their data set, display format and position. A new band goes
 * below what the page already holds, and the header and data builders share one column geometry,
 * so the same channels and settings give columns that line up. Data sets are looked up on the
 * report's page 0, so a query must exist there before a data band can be bound to it. Functions
 * that edit a selection work in place and return whether anything changed.
 */
#include "reports/DesignerTools.h"

#include "documents/ReportFixUps.h"
#include "documents/TDBMaster.h"
#include "documents/TextUtils.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DbxQuery.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/text/Conversions.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QSet>

using namespace platform;

namespace {

constexpr double mm = ReportPage::pixelsPerMillimetre;

bool isIdentifierChar(QChar c) {
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber());
}

// The values every band builder shares: the used width and the first column's left edge, in pixels
// from the band's left edge, and the width between the margins that the columns share.
struct GroupGeometry {
    double x = 0;
    double span = 0; // pixels
};

// PageDimension is a percentage of the paper width. On 210 mm paper, 80 gives l = 168:
// left-aligned columns start at the offset, right-aligned ones with an offset of 10 at 210 - 168 -
// 10 = 32 mm, and centred ones at (210 - 168) / 2 = 21 mm, ignoring the offset. With margins of 10
// mm each, the columns share 168 - 20 = 148 mm.
GroupGeometry geometryOf(const ReportPage& page, const TGrp_Info& info) {
    const double W = page.paperWidth();
    const double l = double(RoundHalfEven(double(info.PageDimension()) * W / 100));
    GroupGeometry g;
    switch (info.Alignment()) {
    case TGrp_Info::taLeftJustify:
        g.x = info.OffsetX() * mm;
        break;
    case TGrp_Info::taRightJustify:
        g.x = (W - l - info.OffsetX()) * mm;
        break;
    case TGrp_Info::taCenter:
        g.x = (W - l) / 2 * mm;
        break;
    }
    // Header and data columns divide the same width, so that they line up.
    g.span = (l - (page.leftMargin() + page.rightMargin())) * mm;
    return g;
}

// The frame of a column: vertical lines on its right (and the first column's left), the
// horizontal ones given.
ReportView::FrameSides gridSides(const TGrp_Info& info, bool first, ReportView::FrameSides horizontal) {
    ReportView::FrameSides sides;
    if (info.GridV()) {
        sides |= ReportView::Right;
        // The right line of one column is also the left line of the next, so a left side on later
        // columns would draw the inner lines twice.
        if (first)
            sides |= ReportView::Left;
    }
    if (info.GridH())
        sides |= horizontal;
    return sides;
}

Band* newBand(ReportPage& page, const QString& kind, double height) {
    // Measured before the band is created: as a child of the page it would be counted itself.
    const double top = BottomOfObjects(page);
    auto* band = static_cast<Band*>(page.report()->createObject(kind, &page));
    band->setTop(top);
    band->setHeight(height);
    band->setWidth(page.printableWidth());
    return band;
}

// Unique names for the text objects of one band: the report is walked once, not once a name (a
// page of a thousand objects would make every new name cost a thousand look-ups).
class MemoNames {
public:
    explicit MemoNames(const Report& report) : m_taken(report.numbersTaken(baseName())) {}
    // The name Report::createObject would give, as if the names given before were taken.
    QString next() {
        // m_next stays on the number just given, which is then in the set, so the next call steps
        // past it. With 1, 2 and 4 taken, the first three calls give 3, 5 and 6.
        while (m_taken.contains(m_next))
            ++m_next;
        m_taken.insert(m_next);
        return baseName() + QString::number(m_next);
    }

private:
    static QString baseName() {
        const ObjectClassInfo* info = objectRegistry().find(QStringLiteral("Memo"));
        return info ? info->baseName : QStringLiteral("Memo");
    }
    QSet<qint64> m_taken;
    qint64 m_next = 1;
};

MemoView* newMemo(Band& band, MemoNames& names, double left, double top, double width, double height,
                  const QString& text) {
    auto* memo = qobject_cast<MemoView*>(objectRegistry().create(QStringLiteral("Memo")));
    if (!memo)
        throw ReportError(QStringLiteral("The class \"Memo\" cannot be created"));
    // The registry, unlike Report::createObject, leaves naming to the caller; the name is set
    // before the parent, so the object joins the report already named.
    memo->setObjectName(names.next());
    // The name is free in the report: the band takes it without looking again.
    memo->setParent(&band);
    memo->setLeft(left);
    memo->setTop(top);
    memo->setWidth(width);
    memo->setHeight(height);
    memo->setText(text);
    return memo;
}

QList<MemoView*> textObjects(const QList<ReportComponent*>& selection) {
    QList<MemoView*> out;
    for (ReportComponent* c : selection)
        if (auto* m = qobject_cast<MemoView*>(c))
            out << m;
    return out;
}

bool mayModify(const MemoView* memo) {
    return !memo->restrictions().testFlag(ReportView::DontModify);
}

// The selection's components sorted by their left edges (equal ones keep the selection order).
QList<ReportComponent*> sortedByLeft(const QList<ReportComponent*>& selection) {
    QList<ReportComponent*> list;
    for (ReportComponent* c : selection)
        if (c)
            list << c;
    std::stable_sort(list.begin(), list.end(), [](const ReportComponent* a, const ReportComponent* b) {
        return CompareByLeft(a, b) < 0;
    });
    return list;
}

// Compares exactly and calls the setter only for a real difference. Callers join the results with
// |=, which, unlike ||, still evaluates its right side after an earlier change, so no later object
// is skipped.
bool setIfDifferent(double current, double wanted, const std::function<void(double)>& set) {
    if (current == wanted)
        return false;
    set(wanted);
    return true;
}

} // namespace

// ---------------------------------------------------------------- data sources and bands

QString SourceQuerySql(const QString& filter) {
    // D is the alias that a filter can use: "D.X > 5" gives "SELECT D.* FROM Data D WHERE D.X >
    // 5". The filter goes in unaltered, so it must be a complete SQL condition.
    const QString base = QStringLiteral("SELECT D.* FROM Data D");
    if (filter.trimmed().isEmpty())
        return base;
    return base + QStringLiteral(" WHERE ") + filter;
}

// The order of the checks decides the answer: an existing query of this name gives SQ_Exists
// before the general name test can call it SQ_NameUsed. An invalid name, or a ReportError while
// adding, also comes back as SQ_NameUsed.
int CreateSourceQuery(Report& report, const TDBMaster* dbm, const QString& name, const QString& filter) {
    if (DataPageHasFDQuery(report, name))
        return SQ_Exists;
    // The template reader refuses names that do not start with a letter or '_': so does this.
    if (!ReportComponent::isValidName(name) || ReportHasObject(report, name))
        return SQ_NameUsed;
    DataPage* page = FindDataPage(report);
    if (!page)
        return SQ_NoDataPage;
    // The aliases come from the channels of the first test file alone; without a database master
    // or such a file, a null pointer is passed, not an empty list.
    const TFileProp* first = dbm ? dbm->GetTestFile(0) : nullptr;
    const QStringList aliases = first ? first->CHNList() : QStringList();
    try {
        if (!AddFDQuery(page, name, SourceQuerySql(filter), first ? &aliases : nullptr))
            return SQ_NoDataPage;
    } catch (const ReportError&) {
        return SQ_NameUsed;
    }
    return SQ_Created;
}

double BottomOfObjects(const ReportPage& page) {
    bool any = false;
    double bottom = 0;
    for (ReportComponent* c : page.childComponents()) {
        bottom = std::max(bottom, c->top() + c->height());
        any = true;
    }
    // The extra pixel keeps neighbours apart: an object at 0 with height 20 puts the next band at
    // 21. An empty page gives 0, so its first band starts at the top.
    return any ? bottom + 1 : 0;
}

Band* AddHeaderBand(ReportPage& page, const QString&, const QStringList& channels, const TGrp_Info& info) {
    const bool titled = !info.Title().isEmpty();
    const bool unitUnder = info.UMis_Under();
    // The height follows the layout below: a 20-pixel title and a gap of 10 put the captions at
    // 30, and a caption is 20 high, or 40 with the unit on its own line. A titled band with units
    // underneath needs 30 + 40 = 70, which is 50 + 20 here.
    Band* band = newBand(page, QStringLiteral("Header"), (titled ? 50 : 20) + (unitUnder ? 20 : 0));
    band->setReprintOnNewPage(true);
    GroupGeometry g = geometryOf(page, info);
    MemoNames names(*page.report());
    double top = 0;
    if (titled) {
        MemoView* title = newMemo(*band, names, g.x, 0, g.span, 20, info.Title());
        title->setHAlign(MemoView::AlignCenter);
        top = 30;
    }
    const int n = int(channels.size());
    // Without channels the band keeps at most its title, and the division by n is avoided.
    if (n == 0)
        return band;
    const double w = g.span / n;
    for (int i = 0; i < n; ++i) {
        QString text = channels[i];
        const qsizetype bracket = text.indexOf(QLatin1Char('['));
        if (unitUnder && bracket >= 0)
            text = text.left(bracket) + QStringLiteral("\r\n") + text.mid(bracket);
        MemoView* caption = newMemo(*band, names, g.x, top, w, unitUnder ? 40 : 20, text);
        // The bracketed unit is text, not an expression.
        caption->setExpressionDelimiters(QStringLiteral("<%,%>"));
        caption->setFrameSides(gridSides(info, i == 0, ReportView::Top | ReportView::Bottom));
        if (info.GridV() || info.GridH())
            caption->setFrameWidth(3);
        caption->setHAlign(MemoView::AlignCenter);
        caption->setVAlign(MemoView::AlignMiddle);
        g.x += caption->width();
    }
    return band;
}

Band* AddDataBand(ReportPage& page, const QString& name, const QStringList& channels, const TGrp_Info& info) {
    Band* band = newBand(page, QStringLiteral("MasterData"), 20);
    band->setKeepHeader(true);
    band->setKeepTogether(true);
    Report* report = page.report();
    ReportDataSet* dataSet = FindDataSetByName(*report, name);
    // If no data set has this name, the band is still built, unbound and with its fields left as
    // text.
    if (dataSet)
        band->setDataSetName(report->GetAlias(dataSet));
    GroupGeometry g = geometryOf(page, info);
    MemoNames names(*report);
    const int n = int(channels.size());
    if (n == 0)
        return band;
    const double w = g.span / n;
    for (int i = 0; i < n; ++i) {
        // The line counter takes over the first column, so channels[0] is not read as a field; the
        // list still needs an entry there, which AddHeaderBand shows as the caption.
        const bool lineNumber = info.NumericColumn() && i == 0;
        // Name Q1 and channel CO give [Q1."CO"]. The two-argument arg fills both places in one
        // pass, so a "%2" inside the name is left alone.
        const QString text =
            lineNumber ? QStringLiteral("[Line#]") : QStringLiteral("[%1.\"%2\"]").arg(name, channels[i]);
        MemoView* field = newMemo(*band, names, g.x, 0, w, 20, text);
        if (!lineNumber && dataSet) {
            bool numeric = false;
            try {
                numeric = dataSet->isNumericField(channels[i]);
            } catch (const ReportError&) {
                numeric = false; // a data set that cannot be described keeps text fields
            }
            if (numeric) {
                field->setDisplayFormatKind(MemoView::FormatNumeric);
                field->setDisplayFormat(info.FormatoDec());
            }
        }
        // Only the bottom line is asked for, because the header's bottom line or that of the row
        // above serves as the top one.
        field->setFrameSides(gridSides(info, i == 0, ReportView::Bottom));
        field->setHAlign(MemoView::AlignCenter);
        field->setVAlign(MemoView::AlignMiddle);
        g.x += field->width();
    }
    return band;
}

Band* AddFooterBand(ReportPage& page) {
    return newBand(page, QStringLiteral("Footer"), 20);
}

ReportDataSet* FindDataSetByName(const Report& report, const QString& name) {
    const BasePage* first = report.page(0);
    if (!first || name.isEmpty())
        return nullptr;
    // The first match wins. The cast is unchecked, so isDataSet() has to be tested before it.
    for (ReportComponent* c : first->allObjects())
        if (c->isDataSet() && c->name().compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<ReportDataSet*>(c);
    return nullptr;
}

QList<ReportDataSet*> DatabaseDataSets(const Report& report) {
    QList<ReportDataSet*> out;
    const BasePage* first = report.page(0);
    if (!first)
        return out;
    for (ReportComponent* c : first->allObjects())
        if (qobject_cast<SqliteQuery*>(c) || qobject_cast<DbxQuery*>(c))
            out << static_cast<ReportDataSet*>(c);
    return out;
}

// ---------------------------------------------------------------- change of data source

QString FirstBandDataSetName(const QList<ReportComponent*>& selection) {
    // The first data band decides, even when its name is empty. The bound data set is asked first,
    // because dataSetName() may hold an alias, as ChangeDataSource stores there.
    for (ReportComponent* c : selection)
        if (auto* band = qobject_cast<Band*>(c); band && band->isDataBand()) {
            if (ReportDataSet* ds = band->dataSet())
                return ds->name();
            return band->dataSetName();
        }
    return QString();
}

// Replaces the name only where a dot follows and no identifier character precedes it, ignoring
// case. From Q1 to Q2, "[MYQ1.A]+[q1.B]" becomes "[MYQ1.A]+[Q2.B]": the hit at 3 follows a 'Y' and
// is skipped, the one at 10 is replaced.
QString ReplaceDataSetPrefix(const QString& text, const QString& oldName, const QString& newName) {
    if (oldName.isEmpty())
        return text;
    const QString needle = oldName + QLatin1Char('.');
    const QString replacement = newName + QLatin1Char('.');
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
        // "Q1." inside "MYQ1." names another data set.
        if (at > 0 && isIdentifierChar(text[at - 1]))
            continue;
        // The search resumes one character on, so a name with a dot in it can match inside the
        // piece just replaced: for "A.A" in "A.A.A." the hit at 2 lies before from = 4.
        if (at < from)
            continue;
        out += text.mid(from, at - from) + replacement;
        from = at + needle.size();
    }
    out += text.mid(from);
    return out;
}

void ReplaceDataSetPrefix(Band& band, const QString& oldName, const QString& newName) {
    for (ReportView* v : band.views())
        if (auto* memo = qobject_cast<MemoView*>(v))
            memo->setText(ReplaceDataSetPrefix(memo->text(), oldName, newName));
}

// Texts refer to the data set by its name, but a band stores its alias in the report, so the two
// get different strings. An empty oldName leaves the texts alone and still rebinds the bands. Null
// entries fail both casts and are passed over.
bool ChangeDataSource(const QList<ReportComponent*>& selection, const QString& oldName,
                      ReportDataSet* newDataSet) {
    if (!newDataSet)
        return false;
    const QString newName = newDataSet->name();
    bool changed = false;
    for (ReportComponent* c : selection) {
        if (auto* band = qobject_cast<Band*>(c); band && band->isDataBand()) {
            for (ReportView* v : band->views())
                if (auto* memo = qobject_cast<MemoView*>(v)) {
                    const QString t = ReplaceDataSetPrefix(memo->text(), oldName, newName);
                    changed |= t != memo->text();
                    memo->setText(t);
                }
            const Report* report = band->report();
            const QString alias = report ? report->GetAlias(newDataSet) : newName;
            changed |= band->dataSetName() != alias;
            band->setDataSetName(alias);
        } else if (auto* memo = qobject_cast<MemoView*>(c)) {
            const QString t = ReplaceDataSetPrefix(memo->text(), oldName, newName);
            changed |= t != memo->text();
            memo->setText(t);
        }
    }
    return changed;
}

// ---------------------------------------------------------------- display formats

QString FormatForDisplay(int kind, const QString& format) {
    // The box shows numeric formats in this reduced form; ApplyFormatString goes the other way,
    // building the stored format from the box text with MakeFloatFormat.
    return kind == MemoView::FormatNumeric ? KeepDigitsAndDots(format) : format;
}

void FillDisplayFormats(bool numeric, QStringList& list) {
    if (numeric)
        list = {QStringLiteral("0.0"), QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3")};
    else
        list = {QStringLiteral("yyyy.mm.dd"), QStringLiteral("hh:nn:ss"), QStringLiteral("nn:ss"),
                QStringLiteral("nn:ss:zzz")};
}

void SyncFormatPanel(const QList<ReportComponent*>& selection, FormatPanelState& panel) {
    int count = 0;
    for (const MemoView* memo : textObjects(selection)) {
        // The first text object sets kind and format; later ones can only turn them into -1 for
        // mixed kinds and an empty text for differing formats. With 0.1, 0.2 and 0.1 the second
        // clears the format and the third cannot bring it back.
        if (count++ == 0) {
            panel.kind = memo->displayFormatKind();
            panel.format = FormatForDisplay(panel.kind, memo->displayFormat());
            continue;
        }
        if (memo->displayFormatKind() != panel.kind)
            panel.kind = -1;
        if (FormatForDisplay(panel.kind, memo->displayFormat()) != panel.format)
            panel.format.clear();
    }
    // With no text object selected, kind and format keep their earlier values and only the two
    // controls are disabled.
    panel.kindEnabled = count > 0;
    panel.formatEnabled =
        count > 0 && (panel.kind == MemoView::FormatNumeric || panel.kind == MemoView::FormatDateTime);
    if (panel.formatEnabled)
        FillDisplayFormats(panel.kind == MemoView::FormatNumeric, panel.formats);
}

bool ApplyFormatKind(const QList<ReportComponent*>& selection, int kind, FormatPanelState& panel) {
    if (selection.isEmpty() || kind < MemoView::FormatText || kind > MemoView::FormatBoolean)
        return false;
    const bool withFormat = kind == MemoView::FormatNumeric || kind == MemoView::FormatDateTime;
    bool changed = false;
    int count = 0;
    for (MemoView* memo : textObjects(selection)) {
        if (!mayModify(memo))
            continue;
        changed |= memo->displayFormatKind() != kind;
        memo->setDisplayFormatKind(MemoView::FormatKind(kind));
        if (!withFormat)
            continue;
        // Only objects that may be modified reach this point, so the box shows the format they
        // share, or nothing if they differ. If all are protected, panel.format keeps its old text
        // while the kind still changes.
        const QString shown = FormatForDisplay(kind, memo->displayFormat());
        if (count++ == 0)
            panel.format = shown;
        else if (shown != panel.format)
            panel.format.clear();
    }
    panel.kind = kind;
    panel.formatEnabled = withFormat;
    FillDisplayFormats(kind == MemoView::FormatNumeric, panel.formats);
    return changed;
}

bool ApplyFormatString(const QList<ReportComponent*>& selection, const QString& boxText) {
    if (selection.isEmpty() || boxText.trimmed().isEmpty())
        return false;
    bool changed = false;
    for (MemoView* memo : textObjects(selection)) {
        if (!mayModify(memo))
            continue;
        // The kind of each object decides, so in a mixed selection the same box text becomes a
        // float format for numeric objects and is stored as typed for the others.
        const QString format =
            memo->displayFormatKind() == MemoView::FormatNumeric ? MakeFloatFormat(boxText) : boxText;
        changed |= memo->displayFormat() != format;
        memo->setDisplayFormat(format);
    }
    return changed;
}

// ---------------------------------------------------------------- layout

int CompareByLeft(const ReportComponent* a, const ReportComponent* b) {
    if (a->left() < b->left())
        return -1;
    return a->left() > b->left() ? 1 : 0;
}

bool DistributeLeft(const QList<ReportComponent*>& selection) {
    const QList<ReportComponent*> list = sortedByLeft(selection);
    bool changed = false;
    // Each object is placed against its already moved neighbour, so the order matters. Lefts 0,
    // 50, 200 with widths 40, 30, 20 become 0, 40, 70, and all take the top of the leftmost
    // object.
    for (qsizetype i = 1; i < list.size(); ++i) {
        ReportComponent* prev = list[i - 1];
        ReportComponent* c = list[i];
        changed |= setIfDifferent(c->top(), prev->top(), [c](double v) { c->setTop(v); });
        changed |= setIfDifferent(c->left(), prev->left() + prev->width(), [c](double v) { c->setLeft(v); });
    }
    return changed;
}

bool DistributeRight(const QList<ReportComponent*>& selection) {
    const QList<ReportComponent*> list = sortedByLeft(selection);
    bool changed = false;
    // Works backwards from the rightmost object, which stays put: lefts 0, 50, 200 with widths 40,
    // 30, 20 become 130, 170, 200. The index is signed, so an empty list starts at -2 and skips
    // the loop.
    for (qsizetype i = list.size() - 2; i >= 0; --i) {
        ReportComponent* next = list[i + 1];
        ReportComponent* c = list[i];
        changed |= setIfDifferent(c->top(), next->top(), [c](double v) { c->setTop(v); });
        changed |= setIfDifferent(c->left(), next->left() - c->width(), [c](double v) { c->setLeft(v); });
    }
    return changed;
}

bool DoRedimbyside(const QList<ReportComponent*>& selection) {
    QList<ReportComponent*> list;
    for (ReportComponent* c : selection)
        if (c)
            list << c;
    if (list.size() < 2)
        return false;
    // Objects less than half a pixel apart count as level.
    std::stable_sort(list.begin(), list.end(), [](const ReportComponent* a, const ReportComponent* b) {
        return RoundHalfEven(a->left() - b->left()) < 0;
    });
    const double start = list.first()->left();
    // The span from the first left edge to the last object's right edge is shared equally, and
    // fixed before the loop moves anything. Lefts 0, 30, 100 with a last width of 20 give 120 / 3
    // = 40, so the objects go to 0, 40 and 80.
    const double w = (list.last()->left() + list.last()->width() - start) / double(list.size());
    bool changed = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        ReportComponent* c = list[i];
        changed |= setIfDifferent(c->left(), start + double(i) * w, [c](double v) { c->setLeft(v); });
        changed |= setIfDifferent(c->width(), w, [c](double v) { c->setWidth(v); });
    }
    return changed;
}

bool ResizeUpTo(const QList<ReportComponent*>& selection) {
    // The order of selection counts here, not the position: the first object is stretched or
    // shrunk to end where the second begins. Lefts 10 and 100 give a width of 90; entries after
    // the second are ignored.
    if (selection.size() < 2 || !selection[0] || !selection[1])
        return false;
    ReportComponent* first = selection[0];
    ReportComponent* second = selection[1];
    if (!(first->left() < second->left()))
        return false;
    return setIfDifferent(first->width(), second->left() - first->left(),
                          [first](double v) { first->setWidth(v); });
}
