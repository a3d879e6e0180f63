// The designer's editing commands: delete, clipboard, group, z-order, alignment, formats, moving
// by keys, find and replace.

#include "platform/i18n/FormTranslation.h"
#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerDialogs.h"
#include "platform/report/designer/DesignerInternal.h"
#include "platform/report/designer/DesignerPanels.h"
#include "platform/report/designer/DesignerTexts.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/model/TemplateStream.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace platform {

using designer::DesignCanvas;
using designer::isDataObject;

namespace {
// Carries out the designer's edit commands on the current selection, or on the whole report for
// replacing text. Commands that change the report call ensureSnapshot before touching anything and
// commit with an undo caption once the change is made, so a new command needs both calls in that
// order. Copy and paste share one clipboard layout: this marker, a piece count, then one
// serialized component per piece. Searching keeps its text, case choice and last hit in members,
// so a repeated find goes on from where the previous one stopped.
const QByteArray kClipMagic = "VNKCLIP1";
} // namespace

// Pages are skipped, as are views marked DontDelete and data objects when the designer may not
// edit internal datasets. What is refused stays in the report, but the selection ends up empty
// either way.
void ReportDesigner::deleteSelection() {
    ensureSnapshot();
    QList<ReportComponent*> sel = selection();
    bool any = false;
    // Cleared before the loop, which works on the local copy, so that m_selection holds no pointer
    // to an object about to be deleted.
    m_selection.clear();
    for (ReportComponent* c : sel) {
        if (!c || qobject_cast<BasePage*>(c))
            continue;
        if (auto* v = qobject_cast<ReportView*>(c); v && (v->restrictions() & ReportView::DontDelete))
            continue;
        if (isDataObject(c) && (m_restrictions & DontEditInternalDatasets))
            continue;
        // The canvas needs the live object to know which area is affected, so this has to come
        // before the delete.
        m_canvas->updateComponent(c);
        delete c;
        any = true;
    }
    // When everything selected was refused, no undo step is recorded.
    if (any) {
        m_canvas->relayout();
        m_canvas->update();
        commit(text(QStringLiteral("UndoDelete")));
        reloadDataTree();
    }
    selectionChangedInternally();
}

// Writes the selection to the clipboard in the layout that paste() reads back. Pages themselves
// are not copied, and when no piece is left the clipboard keeps its former content.
void ReportDesigner::copySelection() {
    const QList<ReportComponent*> sel = selection();
    QList<QByteArray> parts;
    for (ReportComponent* c : sel) {
        if (qobject_cast<BasePage*>(c))
            continue;
        // An object whose band is copied too travels with the band.
        bool inside = false;
        // Climbs through the parents until one is found in the selection. With a band and a memo
        // on it both selected, the memo is found to be inside, so one piece is written and the
        // memo is not pasted twice.
        for (ReportComponent* p = c->parentComponent(); p && !inside; p = p->parentComponent())
            inside = sel.contains(p);
        if (!inside)
            parts << TemplateStream::writeComponent(*c);
    }
    if (parts.isEmpty())
        return;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The count is written as qint32 because paste() reads exactly that type; the order of marker,
    // count and pieces must match there too.
    out << kClipMagic << qint32(parts.size());
    for (const QByteArray& p : parts)
        out << p;
    auto* md = new QMimeData;
    md->setData(clipboardMimeType(), payload);
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(md);
    updateControls();
}

// Works in stages: decode the payload, build detached components, check that they fit, and only
// then attach them. A false result means that no piece was added to the report.
bool ReportDesigner::paste() {
    ensureSnapshot();
    const QMimeData* md = QApplication::clipboard()->mimeData();
    if (!m_report || !md || !md->hasFormat(clipboardMimeType()))
        return false;
    QByteArray payload = md->data(clipboardMimeType());
    QDataStream in(&payload, QIODevice::ReadOnly);
    QByteArray magic;
    qint32 count = 0;
    in >> magic >> count;
    QList<QByteArray> parts;
    // The count comes from outside, so it is bounded before it drives the loop, and a failed read
    // ends the loop early.
    if (magic == kClipMagic && count > 0 && count < 100000)
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QByteArray p;
            in >> p;
            parts << p;
        }
    // A payload cut short leaves the stream status other than Ok, so a partly read list is never
    // used.
    if (in.status() != QDataStream::Ok || magic != kClipMagic || parts.size() != count || parts.isEmpty()) {
        showMessage(text(QStringLiteral("PasteRefused")).arg(QString()), MessageKind::Error);
        return false;
    }
    // Everything is read into detached holders first (a band holds objects, a page bands, the data
    // page data objects): a fault anywhere pastes nothing.
    Band bandHolder;
    ReportPage pageHolder;
    DataPage dataHolder;
    // The components in this list are still children of the holders above. On an early return the
    // holders go out of scope and delete them, so nothing has to be freed by hand.
    QList<ReportComponent*> read;
    for (const QByteArray& p : parts) {
        ReportComponent* c = nullptr;
        QString error;
        for (ReportComponent* holder :
             std::initializer_list<ReportComponent*>{&bandHolder, &pageHolder, &dataHolder}) {
            try {
                // The first holder that accepts the piece wins. A memo is taken by the band
                // holder, while a band has to be refused there before the page holder is tried.
                c = TemplateStream::readComponent(p, holder, false);
                break;
            } catch (const ReportError& e) {
                // Only the first refusal is kept for the message; the errors of the later holders
                // are dropped.
                if (error.isEmpty())
                    error = QString::fromUtf8(e.what());
            }
        }
        if (!c) {
            showMessage(text(QStringLiteral("PasteRefused")).arg(error), MessageKind::Error);
            return false;
        }
        read << c;
    }
    BasePage* page = currentPage();
    ReportComponent* band = nullptr;
    // The target is the first selected band, or the band holding the first selected object that
    // sits directly on one.
    for (ReportComponent* c : selection()) {
        if (qobject_cast<Band*>(c))
            band = c;
        else if (qobject_cast<Band*>(c->parentComponent()))
            band = c->parentComponent();
        if (band)
            break;
    }
    // Without a hint from the selection, objects go to the first band of a report page. On other
    // pages band stays null.
    if (!band)
        if (auto* rp = qobject_cast<ReportPage*>(page); rp && !rp->bands().isEmpty())
            band = rp->bands().first();
    // Check that every piece fits where it goes before anything moves.
    for (ReportComponent* c : read) {
        // A class the registry does not know is treated as a view, so it needs a band or a dialog
        // page.
        const ObjectClassInfo* info = objectRegistry().find(c->className());
        const auto kind = info ? info->kind : ObjectClassInfo::Kind::View;
        // Bands need a report page, views need a band or a dialog page, and data objects need the
        // data page and the right to edit datasets. One misfit refuses the whole paste: a query
        // among five memos stops the memos as well.
        const bool ok = (kind == ObjectClassInfo::Kind::Band && qobject_cast<ReportPage*>(page)) ||
                        (kind == ObjectClassInfo::Kind::View && (band || qobject_cast<DialogPage*>(page))) ||
                        (kind == ObjectClassInfo::Kind::Data && qobject_cast<DataPage*>(page) &&
                         !(m_restrictions & DontEditInternalDatasets));
        if (!ok) {
            showMessage(text(QStringLiteral("PasteNoBand")), MessageKind::Warning);
            return false;
        }
    }
    QList<ReportComponent*> pasted;
    for (ReportComponent* c : read) {
        QList<ReportComponent*> tree = c->allObjects();
        tree.prepend(c);
        // Tells whether a name in this piece was already taken, which is typical when the copied
        // original is still in the report.
        bool renamed = false;
        for (ReportComponent* t : tree)
            if (m_report->FindObject(t->name())) {
                const ObjectClassInfo* info = objectRegistry().find(t->className());
                t->setObjectName(m_report->makeUniqueName(info ? info->baseName : QStringLiteral("Object")));
                renamed = true;
            }
        const ObjectClassInfo* info = objectRegistry().find(c->className());
        // Bands and data objects go straight onto the page, as does anything pasted on a dialog
        // page; the remaining views go onto the band found above.
        ReportComponent* target =
            info && info->kind == ObjectClassInfo::Kind::Band                                        ? page
            : (info && info->kind == ObjectClassInfo::Kind::Data) || qobject_cast<DialogPage*>(page) ? page
                                                                                                     : band;
        // Moves the component out of its temporary holder. Without this it would be destroyed with
        // the holder when the method returns.
        c->setParentComponent(target);
        if (info && info->kind == ObjectClassInfo::Kind::Band)
            stackBandBelow(c);
        else if (renamed) {
            // Shifts the copy so that it does not cover its original: with a grid step of 4, an
            // object at left 10 lands at 18. A piece with no name clash, as after delete and
            // paste, keeps its old position.
            c->setLeft(c->left() + m_settings.gridStep * 2);
            c->setTop(c->top() + m_settings.gridStep * 2);
        }
        pasted << c;
    }
    m_canvas->relayout();
    m_canvas->update();
    setSelection(pasted);
    commit(text(QStringLiteral("UndoPaste")));
    return true;
}

// Puts the selected views into a new group. Views that already had a group leave it, and fewer
// than two views change nothing.
void ReportDesigner::groupSelection() {
    ensureSnapshot();
    QList<ReportView*> views;
    for (ReportComponent* c : selection())
        if (auto* v = qobject_cast<ReportView*>(c))
            views << v;
    if (views.size() < 2)
        return;
    // The highest index in the whole report is looked up, not just on this page, so the new group
    // cannot merge with an existing one. With groups 1 and 3 in use the new one gets 4.
    int next = 0;
    for (ReportComponent* c : m_report->allObjects())
        if (auto* v = qobject_cast<ReportView*>(c))
            next = std::max(next, v->groupIndex());
    for (ReportView* v : views)
        v->setGroupIndex(next + 1);
    commit(text(QStringLiteral("UndoChange")));
}

void ReportDesigner::ungroupSelection() {
    ensureSnapshot();
    bool any = false;
    // Index 0 means no group, so views already at 0 do not count as a change and cause no undo
    // step.
    for (ReportComponent* c : selection())
        if (auto* v = qobject_cast<ReportView*>(c); v && v->groupIndex() != 0) {
            v->setGroupIndex(0);
            any = true;
        }
    if (any)
        commit(text(QStringLiteral("UndoChange")));
}

// Stacking follows the order of the parent's children, with later children in front. Of several
// selected siblings, the last one in the selection ends up foremost.
void ReportDesigner::bringToFront() {
    ensureSnapshot();
    bool any = false;
    for (ReportComponent* c : selection()) {
        ReportComponent* p = c->parentComponent();
        if (!p || qobject_cast<BasePage*>(c))
            continue;
        // QObject appends a newly set child at the end of the parent's list. Setting the same
        // parent again would do nothing, hence the detour through null.
        c->setParent(nullptr);
        c->setParent(p);
        m_canvas->updateComponent(c);
        any = true;
    }
    if (any) {
        commit(text(QStringLiteral("UndoChange")));
        reloadReportTree();
    }
}

// QObject has no way to insert a child at the start, so the siblings are moved behind the
// component instead. With children A, B, C, sending B back re-adds A and then C, giving B, A, C.
void ReportDesigner::sendToBack() {
    ensureSnapshot();
    bool any = false;
    for (ReportComponent* c : selection()) {
        ReportComponent* p = c->parentComponent();
        if (!p || qobject_cast<BasePage*>(c))
            continue;
        // Every other child goes after it, in its order.
        for (ReportComponent* sib : p->childComponents())
            if (sib != c) {
                sib->setParent(nullptr);
                sib->setParent(p);
            }
        m_canvas->updateComponent(c);
        any = true;
    }
    if (any) {
        m_canvas->update();
        commit(text(QStringLiteral("UndoChange")));
        reloadReportTree();
    }
}

// The first selected object is the reference and stays as it is; the others take over its edge,
// centre or size.
void ReportDesigner::alignSelection(Action how) {
    ensureSnapshot();
    QList<ReportComponent*> sel;
    // Bands and pages are left out, so they neither move nor serve as the reference.
    for (ReportComponent* c : selection())
        if (!qobject_cast<Band*>(c) && !qobject_cast<BasePage*>(c))
            sel << c;
    if (sel.size() < 2)
        return;
    ReportComponent* first = sel.first();
    const double L = first->absLeft(), T = first->absTop(), W = first->width(), H = first->height();
    for (ReportComponent* c : sel.mid(1)) {
        m_canvas->updateComponent(c);
        // Positions are compared in absolute coordinates but set relative to the parent, and dl
        // and dt convert between the two. An object at left 10 on a parent at 30 has absolute 40
        // and dl -30; aligning it to L = 100 sets left 70, which is absolute 100 again.
        const double dl = c->left() - c->absLeft(), dt = c->top() - c->absTop();
        switch (how) {
        case Action::AlignLeft:
            c->setLeft(L + dl);
            break;
        case Action::AlignRight:
            // With L = 100, W = 50 and an object 20 wide, the absolute left becomes 130, so both
            // right edges lie at 150.
            c->setLeft(L + W - c->width() + dl);
            break;
        case Action::AlignHCenter:
            c->setLeft(L + (W - c->width()) / 2 + dl);
            break;
        case Action::AlignTop:
            c->setTop(T + dt);
            break;
        case Action::AlignBottom:
            c->setTop(T + H - c->height() + dt);
            break;
        case Action::AlignVCenter:
            c->setTop(T + (H - c->height()) / 2 + dt);
            break;
        case Action::SameWidth:
            c->setWidth(W);
            break;
        case Action::SameHeight:
            c->setHeight(H);
            break;
        default:
            break;
        }
        // Called a second time because the first call, before the change, reported the old area
        // and this one reports the new.
        m_canvas->updateComponent(c);
    }
    commit(text(QStringLiteral("UndoChange")));
}

// Frame commands apply to any selected view, text commands only to memos. Other components are
// passed over.
void ReportDesigner::applyFormat(Action how) {
    ensureSnapshot();
    bool any = false;
    // The font styles follow the button's state, so a mixed selection becomes uniform: with Bold
    // checked, every selected memo turns bold, including those that already were.
    const bool checked = action(how) && action(how)->isChecked();
    for (ReportComponent* c : selection()) {
        auto* v = qobject_cast<ReportView*>(c);
        if (!v)
            continue;
        auto* memo = qobject_cast<MemoView*>(v);
        using F = ReportView::FrameSide;
        ReportView::FrameSides sides = v->frameSides();
        // Frame sides flip for each view on its own. Left and Top with Top toggled gives Left;
        // toggling again restores both. In a mixed selection some views gain the side while others
        // lose it.
        auto toggle = [&](F f) { sides = (sides & f) ? (sides & ~ReportView::FrameSides(f)) : (sides | f); };
        switch (how) {
        case Action::FrameAll:
            sides = ReportView::FrameSides(F::Left | F::Top | F::Right | F::Bottom);
            break;
        case Action::FrameNone:
            sides = {};
            break;
        case Action::FrameTop:
            toggle(F::Top);
            break;
        case Action::FrameBottom:
            toggle(F::Bottom);
            break;
        case Action::FrameLeft:
            toggle(F::Left);
            break;
        case Action::FrameRight:
            toggle(F::Right);
            break;
        default:
            // This continue belongs to the loop over the selection, not to the switch, so a view
            // that is no memo is skipped entirely.
            if (!memo)
                continue;
            if (how == Action::FontBold || how == Action::FontItalic || how == Action::FontUnderline) {
                const MemoView::FontStyleFlag f = how == Action::FontBold     ? MemoView::Bold
                                                  : how == Action::FontItalic ? MemoView::Italic
                                                                              : MemoView::Underline;
                MemoView::FontStyles st = memo->fontStyle();
                memo->setFontStyle(checked ? (st | f) : (st & ~MemoView::FontStyles(f)));
            } else {
                // Whatever is neither a frame, a font style, left nor centre ends up as right
                // alignment, so a new Action needs its own branch before this one.
                memo->setHAlign(how == Action::TextAlignLeft     ? MemoView::AlignLeft
                                : how == Action::TextAlignCenter ? MemoView::AlignCenter
                                                                 : MemoView::AlignRight);
            }
            m_canvas->updateComponent(c);
            any = true;
            // Skips the frame assignment below, as the text commands do not touch the frame sides.
            continue;
        }
        v->setFrameSides(sides);
        m_canvas->updateComponent(c);
        any = true;
    }
    if (any)
        commit(text(QStringLiteral("UndoChange")));
}

// An empty family or a size of zero or less leaves that property alone, so the caller can change
// one of the two without knowing the other.
void ReportDesigner::applyFont(const QString& family, double size) {
    ensureSnapshot();
    bool any = false;
    for (ReportComponent* c : selection())
        if (auto* memo = qobject_cast<MemoView*>(c)) {
            if (!family.isEmpty())
                memo->setFontName(family);
            if (size > 0)
                memo->setFontSize(size);
            m_canvas->updateComponent(c);
            any = true;
        }
    if (any)
        commit(text(QStringLiteral("UndoChange")));
}

// Moves the selection by dx and dy, or with resize adds them to the width and height.
void ReportDesigner::nudgeSelection(double dx, double dy, bool resize) {
    ensureSnapshot();
    bool any = false;
    for (ReportComponent* c : selection()) {
        if (qobject_cast<BasePage*>(c))
            continue;
        auto* v = qobject_cast<ReportView*>(c);
        m_canvas->updateComponent(c);
        m_canvas->placeInSlot(c);
        // Bands react to dy alone and cannot go above 0, in position or in height: a height of 3
        // with dy -5 becomes 0. The restriction flags are not consulted for them.
        if (qobject_cast<Band*>(c)) {
            if (resize)
                c->setHeight(std::max(0.0, c->height() + dy));
            else
                c->setTop(std::max(0.0, c->top() + dy));
        } else if (resize) {
            // Locked views are skipped before any is set, so a selection made up of locked views
            // leaves no undo step.
            if (v && (v->restrictions() & ReportView::DontSize))
                continue;
            c->setWidth(std::max(0.0, c->width() + dx));
            c->setHeight(std::max(0.0, c->height() + dy));
        } else {
            if (v && (v->restrictions() & ReportView::DontMove))
                continue;
            // Unlike a band's top, these coordinates are not clamped and may become negative.
            c->setLeft(c->left() + dx);
            c->setTop(c->top() + dy);
        }
        m_canvas->updateComponent(c);
        any = true;
    }
    if (any) {
        m_canvas->relayout();
        commit(text(resize ? QStringLiteral("UndoSize") : QStringLiteral("UndoMove")));
    }
}

// --- find and replace

bool ReportDesigner::findText(const QString& needle, bool caseSensitive) {
    if (!m_report || needle.isEmpty())
        return false;
    // Remembered so that the find dialog can offer the same text and case choice next time.
    m_findText = needle;
    m_findCase = caseSensitive;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<MemoView*> memos;
    for (ReportComponent* c : m_report->allObjects())
        if (auto* m = qobject_cast<MemoView*>(c))
            memos << m;
    // Memos in order, then the script; wraps around once.
    const int total = int(memos.size()) + 1;
    // Runs one step more than there are places, so the starting place is visited twice: first from
    // behind the last hit, at the end from its beginning. With three memos and the script, total
    // is 4; after a hit in memo 2 the order is 2, 3 (the script), 0, 1, 2.
    for (int step = 0; step <= total; ++step) {
        // An index of -1 means no previous hit, and the search then starts at the first memo.
        const int i = (std::max(0, m_findObject) + step) % total;
        const int from = step == 0 && m_findObject >= 0 ? m_findPos : 0;
        if (i < memos.size()) {
            const int at = memos[i]->text().indexOf(needle, from, cs);
            if (at >= 0) {
                m_findObject = i;
                // Continues one character after the start of the hit, not after its end, so
                // overlapping hits are found: "aa" occurs in "aaa" at 0 and at 1.
                m_findPos = at + 1;
                // Walks up the parents to the page holding the memo and shows it before the memo
                // is selected.
                for (QObject* o = memos[i]; o; o = o->parent())
                    if (auto* p = qobject_cast<BasePage*>(o)) {
                        if (p != currentPage())
                            setCurrentPage(p);
                        break;
                    }
                select(memos[i], true);
                return true;
            }
        } else {
            const int at = m_code->toPlainText().indexOf(needle, from, cs);
            // When the script may not be edited, a hit in it is ignored and the search goes on
            // with the memos.
            if (at >= 0 && !(m_restrictions & DontEditReportScript)) {
                m_findObject = i;
                m_findPos = at + 1;
                showCodePage();
                QTextCursor cur(m_code->document());
                // Sets the anchor at the start of the hit and then drags the cursor to its end,
                // which selects the found text in the editor.
                cur.setPosition(at);
                cur.setPosition(at + int(needle.size()), QTextCursor::KeepAnchor);
                m_code->setTextCursor(cur);
                return true;
            }
        }
    }
    // Nothing was found, so the next search begins at the top again.
    m_findObject = -1;
    m_findPos = 0;
    return false;
}

// Works on the memos of every page, whatever is selected, and on the script if it may be edited.
// The whole replacement is one undo step.
int ReportDesigner::replaceText(const QString& needle, const QString& replacement, bool caseSensitive) {
    ensureSnapshot();
    if (!m_report || needle.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int count = 0;
    for (ReportComponent* c : m_report->allObjects())
        if (auto* m = qobject_cast<MemoView*>(c)) {
            QString t = m->text();
            const int n = int(t.count(needle, cs));
            if (n) {
                m->setText(t.replace(needle, replacement, cs));
                count += n;
            }
        }
    if (!(m_restrictions & DontEditReportScript)) {
        // Taken from the editor rather than the report, so that text typed but not yet passed on
        // to the report is included and not lost.
        QString script = m_code->toPlainText();
        const int n = int(script.count(needle, cs));
        if (n) {
            m_code->setPlainText(script.replace(needle, replacement, cs));
            m_report->setScript(m_code->toPlainText());
            count += n;
        }
    }
    if (count) {
        commit(text(QStringLiteral("UndoChange")));
        reloadPage();
    }
    return count;
}

void ReportDesigner::findDialog(bool replace) {
    QString repl;
    // The namespace qualifier is required, as the plain name would find this method itself. The
    // dialog fills in the search text, the replacement and the case choice.
    if (!designer::findDialog(this, replace, m_findText, repl, m_findCase))
        return;
    // A search started from the dialog begins at the first memo, not behind an earlier hit.
    m_findObject = -1;
    m_findPos = 0;
    if (replace)
        showMessage(text(QStringLiteral("Replaced")).arg(replaceText(m_findText, repl, m_findCase)));
    else if (!findText(m_findText, m_findCase))
        showMessage(text(QStringLiteral("NotFound")).arg(m_findText));
}

// --- dialogs of the report

} // namespace platform
