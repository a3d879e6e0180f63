/*
 * Implements three side panels of the report designer: a property grid, a tree of fields,
 * variables and functions, and a tree of the report's objects. The panels hold no report data of
 * their own: they read the report, the selection and the texts from the designer and send changes
 * back through it. A grid edit travels from the cell editor through itemChanged and a queued call
 * to setPropertyText, which parses the text, writes it to the targets, commits and reloads the
 * page. The flags m_filling and m_syncing keep a panel's own refresh from being taken for user
 * input.
 */
#include "platform/report/designer/DesignerPanels.h"

#include "platform/report/designer/DesignerDialogs.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/BasePage.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportError.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::designer {

namespace {

// Extra data roles on column 0 of a grid row. reload() writes them and InspectorDelegate reads
// them to pick the editor; UserRole + 1 is taken by the multi-line mark.
constexpr int kEnumKeys = Qt::UserRole + 2;
constexpr int kColor = Qt::UserRole + 3;

// The display form of a value, and the counterpart of parseValue(): what is shown here must be
// readable there, since an edited cell comes back as text. Flags and enumerations are tested first
// because they are shown by key, not by number.
QString valueText(const QMetaProperty& mp, const QVariant& v) {
    if (mp.isFlagType())
        return QString::fromLatin1(mp.enumerator().valueToKeys(v.toInt()));
    if (mp.isEnumType())
        return QString::fromLatin1(mp.enumerator().valueToKey(v.toInt()));
    switch (v.metaType().id()) {
    case QMetaType::Double:
        // Ten significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 10);
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>();
        // Alpha is written only when it matters: opaque red gives #ff0000, red with alpha 128
        // gives #80ff0000. An invalid colour, meaning none, gives an empty text.
        return c.isValid() ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString();
    }
    case QMetaType::QStringList:
        return v.toStringList().join(QStringLiteral("; "));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// The value of a property from its text; an invalid QVariant when the text is none.
QVariant parseValue(const QMetaProperty& mp, const QString& text) {
    // The trimmed copy serves the typed values; plain strings at the end use the untouched text,
    // so their leading and trailing spaces survive.
    const QString t = text.trimmed();
    if (mp.isFlagType()) {
        if (t.isEmpty())
            return QVariant(mp.metaType(), nullptr).isValid() ? QVariant(0) : QVariant();
        bool ok = false;
        // Takes several keys joined by "|", the form valueToKeys() produces; one unknown key makes
        // the whole text invalid.
        const int v = mp.enumerator().keysToValue(t.toLatin1().constData(), &ok);
        return ok ? QVariant(v) : QVariant();
    }
    if (mp.isEnumType()) {
        bool ok = false;
        const int v = mp.enumerator().keyToValue(t.toLatin1().constData(), &ok);
        return ok ? QVariant(v) : QVariant();
    }
    switch (mp.metaType().id()) {
    case QMetaType::Double: {
        bool ok = false;
        // A decimal comma is accepted: "2,5" becomes "2.5" and parses as 2.5. A thousands
        // separator is not: "1.234,5" becomes "1.234.5" and is refused.
        const double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case QMetaType::Int: {
        bool ok = false;
        // Whole numbers only: "12" is taken, "12.0" is refused.
        const int i = t.toInt(&ok);
        return ok ? QVariant(i) : QVariant();
    }
    case QMetaType::Bool:
        // Besides the words that valueText() shows, 1 and 0 are accepted; anything else falls
        // through to the invalid result.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        return {};
    case QMetaType::QColor: {
        // An invalid colour wrapped in a QVariant is still a valid QVariant. That is how "no
        // colour" stays distinct from text that cannot be parsed, which returns an empty QVariant.
        if (t.isEmpty())
            return QVariant::fromValue(QColor());
        const QColor c = QColor::fromString(t);
        return c.isValid() ? QVariant::fromValue(c) : QVariant();
    }
    case QMetaType::QStringList:
        // Splits on the same "; " that valueText() joins with: "a; b" gives two entries. Blank
        // text gives an empty list, not a list with one empty entry.
        return t.isEmpty() ? QStringList() : text.split(QStringLiteral("; "));
    default:
        return text;
    }
}

// Decides which rows open the text dialog on a double click: string lists by type, and three
// properties by name.
bool isMultiLine(const QMetaProperty& mp) {
    const QByteArray n = mp.name();
    return mp.metaType().id() == QMetaType::QStringList || n == "Text" || n == "SQL" || n == "Script";
}

// A colour typed as #rrggbb (empty: none) or picked with the colour dialog.
class ColorEditor : public QWidget {
public:
    // The delegate is passed in because the editor must emit the delegate's signals itself to have
    // its value stored and to be closed.
    ColorEditor(QWidget* parent, QAbstractItemDelegate* delegate)
        : QWidget(parent), m_text(new QLineEdit(this)), m_pick(new QToolButton(this)) {
        setObjectName(QStringLiteral("InspectorColor"));
        m_text->setObjectName(QStringLiteral("ColorText"));
        m_pick->setObjectName(QStringLiteral("ColorPick"));
        m_pick->setText(QStringLiteral("..."));
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(m_text, 1);
        l->addWidget(m_pick);
        // Focus given to the editor by the view lands in the text field, so typing can start at
        // once.
        setFocusProxy(m_text);
        // Enter, and a colour picked, apply at once.
        auto commit = [this, delegate] {
            // The order matters: commitData makes the view call setModelData(), which reads
            // text(), and only then may closeEditor let the view dispose of this widget.
            emit delegate->commitData(this);
            emit delegate->closeEditor(this);
        };
        connect(m_text, &QLineEdit::returnPressed, this, commit);
        connect(m_pick, &QToolButton::clicked, this, [this, commit] {
            // Starts from the colour typed so far, even if it has not been applied yet.
            QColorDialog dialog(QColor::fromString(m_text->text()), this);
            dialog.setObjectName(QStringLiteral("ColorDialog"));
            dialog.setOption(QColorDialog::ShowAlphaChannel);
            if (dialogProvider().exec(&dialog) == QDialog::Accepted) {
                const QColor c = dialog.currentColor();
                // The text is set before the commit because the commit reads it back. It uses the
                // same form as valueText(), with alpha only when the colour is not opaque.
                m_text->setText(c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
                commit();
            }
        });
    }
    QString text() const { return m_text->text(); }
    void setText(const QString& t) { m_text->setText(t); }

private:
    QLineEdit* m_text;
    QToolButton* m_pick;
};

// Enumerations are chosen from their keys; every other value is typed.
class InspectorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The marks sit on column 0 while editing happens in column 1, hence the sibling lookup.
        // The const_cast is needed because createEditor() is const but the editor emits signals of
        // the delegate.
        if (index.column() == 1 && index.siblingAtColumn(0).data(kColor).toBool())
            return new ColorEditor(parent, const_cast<InspectorDelegate*>(this));
        const QStringList keys = index.siblingAtColumn(0).data(kEnumKeys).toStringList();
        // Rows without a key list, flag properties among them, get the standard editor.
        if (index.column() != 1 || keys.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("InspectorChoice"));
        combo->addItems(keys);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // ColorEditor has no Q_OBJECT macro, so it is recognised with dynamic_cast; qobject_cast
        // works for QComboBox below.
        if (auto* color = dynamic_cast<ColorEditor*>(editor)) {
            color->setText(index.data().toString());
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* color = dynamic_cast<ColorEditor*>(editor)) {
            // Writing to the model raises itemChanged, which is how the new text reaches
            // onItemChanged(); the delegate itself never touches the report objects.
            model->setData(index, color->text());
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

ObjectInspector::ObjectInspector(ReportDesigner* designer, QWidget* parent)
    : QWidget(parent), m_designer(designer), m_tree(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ObjectInspector"));
    m_tree->setObjectName(QStringLiteral("InspectorGrid"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setAlternatingRowColors(true);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setItemDelegate(new InspectorDelegate(m_tree));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemChanged, this, &ObjectInspector::onItemChanged);
    // The route for values too long for a cell: the text is edited in a dialog and written
    // straight to the targets, without passing through parseValue().
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // The mark at UserRole + 1 is set by reload() from isMultiLine(); other rows are left to
        // the cell editors.
        if (!item || !item->data(0, Qt::UserRole + 1).toBool() || !(item->flags() & Qt::ItemIsEnabled))
            return;
        const QString prop = item->text(0);
        const QList<ReportComponent*> sel = targets();
        if (sel.isEmpty() || isReadOnly(prop))
            return;
        // The dialog is filled from the first target, even when the targets differ; accepting it
        // gives the same value to every one of them.
        QVariant v = sel.first()->property(prop.toLatin1().constData());
        // In the dialog a string list has one entry per line, while the cell joins the entries
        // with "; ". The split below must use the same line break.
        QString text = v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char('\n'))
                                                                   : v.toString();
        if (!editTextDialog(this, prop, text))
            return;
        // Taken only after the dialog is accepted and before the first write, so a cancelled
        // dialog leaves no trace.
        m_designer->ensureSnapshot();
        QVariant nv = v.metaType().id() == QMetaType::QStringList
                          ? QVariant(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')))
                          : QVariant(text);
        for (ReportComponent* c : sel)
            c->setProperty(prop.toLatin1().constData(), nv);
        m_designer->commit();
        m_designer->reloadPage();
    });
}

// A linear search by the name shown in column 0. The pointer is good only until the next reload(),
// which clears the tree.
QTreeWidgetItem* ObjectInspector::item(const QString& property) const {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->text(0) == property)
            return m_tree->topLevelItem(i);
    return nullptr;
}

QList<ReportComponent*> ObjectInspector::targets() const {
    QList<ReportComponent*> sel = m_designer->selection();
    // Without a selection the grid shows the page.
    if (sel.isEmpty())
        if (BasePage* page = m_designer->currentPage())
            sel << page;
    return sel;
}

// Answers for the present targets as a whole: one locked object locks the property for the entire
// selection. Both reload(), for the look of the row, and the two write paths ask it.
bool ObjectInspector::isReadOnly(const QString& property) const {
    const auto r = m_designer->restrictions();
    const QList<ReportComponent*> sel = targets();
    if (r & ReportDesigner::DontEditInternalDatasets) {
        // An object counts as internal here when its direct parent is a DataPage.
        for (ReportComponent* c : sel)
            if (qobject_cast<DataPage*>(c->parentComponent()))
                return true;
    }
    // Script handlers are recognised by the prefix alone, so a property called OnClick is locked
    // under this restriction.
    if ((r & ReportDesigner::DontEditReportScript) && property.startsWith(QLatin1String("On")))
        return true;
    // One text cannot name several objects, so the name is editable only with exactly one target.
    if (property == QLatin1String("Name") && sel.size() != 1)
        return true;
    return false;
}

void ObjectInspector::reload() {
    // Setting texts and check states below raises itemChanged; the flag makes onItemChanged()
    // ignore it. It must be cleared at the end, or later edits would be dropped.
    m_filling = true;
    m_tree->clear();
    const QList<ReportComponent*> sel = targets();
    if (!sel.isEmpty()) {
        // The first target supplies the candidate properties and their order; the others can only
        // remove rows or blank their values.
        const QMetaObject* mo = sel.first()->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty mp = mo->property(i);
            if (!mp.isStored() || !mp.isWritable() || QByteArray(mp.name()) == "objectName")
                continue;
            // Only properties every selected object has, with the same type.
            bool common = true, same = true;
            const QVariant first = mp.read(sel.first());
            for (ReportComponent* c : sel) {
                QMetaProperty cp = mp;
                // Objects of the same class can share the QMetaProperty. For another class it is
                // looked up by name, since the property's index may differ there.
                if (c->metaObject() != mo) {
                    const int idx = c->metaObject()->indexOfProperty(mp.name());
                    if (idx < 0 || c->metaObject()->property(idx).metaType() != mp.metaType()) {
                        common = false;
                        break;
                    }
                    cp = c->metaObject()->property(idx);
                }
                // Once a difference is found no more values are compared, but the loop goes on
                // because a later object may still lack the property and drop the row.
                if (same && cp.read(c) != first)
                    same = false;
            }
            if (!common)
                continue;
            auto* it = new QTreeWidgetItem(m_tree);
            const QString name = QString::fromLatin1(mp.name());
            it->setText(0, name);
            it->setData(0, Qt::UserRole + 1, isMultiLine(mp));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            const bool ro = isReadOnly(name);
            if (mp.metaType().id() == QMetaType::Bool) {
                // Without the checkable flag the box is still drawn but cannot be clicked.
                if (!ro)
                    flags |= Qt::ItemIsUserCheckable;
                it->setFlags(flags);
                // Where the objects disagree the box is unchecked and the text empty: True and
                // False together show no word, while two False values show "False".
                it->setCheckState(1, same && first.toBool() ? Qt::Checked : Qt::Unchecked);
                it->setText(1, same ? valueText(mp, first) : QString());
            } else {
                // String lists are never edited in the cell; a double click opens the dialog for
                // them.
                if (!ro && mp.metaType().id() != QMetaType::QStringList)
                    flags |= Qt::ItemIsEditable;
                it->setFlags(flags);
                it->setText(1, same ? valueText(mp, first) : QString());
            }
            if (ro)
                it->setForeground(1, QColor(130, 130, 130));
            if (mp.metaType().id() == QMetaType::QColor)
                it->setData(0, kColor, true);
            if (name == QLatin1String("DataSet") && m_designer->report()) {
                // A data set is chosen among the report's (or none).
                it->setData(0, kEnumKeys, QStringList{QString()} + m_designer->report()->GetDataSetList());
            }
            if (mp.isEnumType() || mp.isFlagType()) {
                QStringList keys;
                const QMetaEnum e = mp.enumerator();
                for (int k = 0; k < e.keyCount(); ++k)
                    keys << QString::fromLatin1(e.key(k));
                // The tool tip lists the possible keys. Flags stop there and stay typed, because a
                // combo box could hold only one key and not a combination of them.
                it->setToolTip(1, keys.join(mp.isFlagType() ? QStringLiteral(" | ") : QStringLiteral(", ")));
                if (!mp.isFlagType())
                    it->setData(0, kEnumKeys, keys);
            }
        }
    }
    m_filling = false;
}

// The common path for cell edits and for callers outside the grid. Nothing is written until the
// name and the text have both been checked, and a failure during the writes goes back to the
// snapshot.
bool ObjectInspector::setPropertyText(const QString& property, const QString& text) {
    const QList<ReportComponent*> sel = targets();
    if (sel.isEmpty() || isReadOnly(property))
        return false;
    m_designer->ensureSnapshot();
    const QByteArray name = property.toLatin1();
    // The property is looked up on the first target only, and its type decides how the text is
    // parsed for the rest. An unknown name returns false without a message.
    const int idx = sel.first()->metaObject()->indexOfProperty(name.constData());
    if (idx < 0)
        return false;
    const QMetaProperty mp = sel.first()->metaObject()->property(idx);
    const QVariant v = parseValue(mp, text);
    if (!v.isValid()) {
        // Both placeholders are filled in one arg() call, so a "%2" inside the typed text is not
        // replaced in turn. Typing abc for Width reports that "abc" is not a valid value of Width.
        showMessage(m_designer->text(QStringLiteral("BadValue")).arg(text, property), MessageKind::Error);
        // The cell still shows the rejected text; refilling the grid brings back the real value.
        reload();
        return false;
    }
    try {
        for (ReportComponent* c : sel) {
            // A name goes through setName() and not through the generic property call; a
            // ReportError thrown in this loop is caught below.
            if (name == "Name")
                c->setName(v.toString());
            else
                c->setProperty(name.constData(), v);
        }
    } catch (const ReportError& e) {
        showMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        // The error may come after some objects were already changed, so the whole state is put
        // back rather than the one object that failed.
        m_designer->restoreSnapshot(m_designer->m_snapshot, {}, m_designer->currentPageIndex());
        return false;
    }
    // The label names the undo step, for instance "Property Width".
    m_designer->commit(m_designer->text(QStringLiteral("UndoProperty")).arg(property));
    // When the target is a page, the tabs are rebuilt as well, before the page is reloaded.
    if (qobject_cast<BasePage*>(sel.first()))
        m_designer->rebuildTabs();
    m_designer->reloadPage();
    return true;
}

void ObjectInspector::onItemChanged(QTreeWidgetItem* item, int column) {
    // Drops the changes made by reload() itself and those in the name column.
    if (m_filling || column != 1)
        return;
    const QString prop = item->text(0);
    QString text = item->text(1);
    // After a click on a check box only the check state is new and the text still holds the old
    // word, so the value is taken from the state.
    if (item->flags() & Qt::ItemIsUserCheckable)
        text = item->checkState(1) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
    // The grid is rebuilt after the change: do it once control is back in the event loop.
    QMetaObject::invokeMethod(
        this, [this, prop, text] { setPropertyText(prop, text); }, Qt::QueuedConnection);
}

// --- data tree

namespace {

// Fields (under their data set) and variables (under their group) are dragged onto bands.
class FieldTree : public QTreeWidget {
public:
    explicit FieldTree(bool variables) : m_variables(variables) {}

protected:
    // Only the first dragged item counts. Returning null for a top-level node stops the drag, so
    // data sets and group headings cannot be dropped on a band.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        if (items.isEmpty())
            return nullptr;
        const QTreeWidgetItem* it = items.first();
        if (!it->parent())
            return nullptr;
        // A variable carries no set name, since its parent is only a heading.
        const QString set = m_variables ? QString() : it->parent()->text(0);
        auto* md = new QMimeData;
        // The payload is the set name, a line break and the item name. Field Total of Orders gives
        // "Orders", a break and "Total", with the plain text [Orders."Total"]; variable Date gives
        // an empty first part and the text [Date].
        md->setData(ReportDesigner::fieldMimeType(), (set + QLatin1Char('\n') + it->text(0)).toUtf8());
        md->setText(set.isEmpty() ? QStringLiteral("[%1]").arg(it->text(0))
                                  : QStringLiteral("[%1.\"%2\"]").arg(set, it->text(0)));
        return md;
    }
    QStringList mimeTypes() const override { return {ReportDesigner::fieldMimeType()}; }

private:
    bool m_variables;
};

} // namespace

// The trees are created without a parent; addTab() hands them to the tab widget, which then owns
// them. Only fields and variables can be dragged.
DataTreePanel::DataTreePanel(ReportDesigner* designer, QWidget* parent)
    : QWidget(parent), m_designer(designer), m_tabs(new QTabWidget(this)), m_data(new FieldTree(false)),
      m_variables(new FieldTree(true)), m_functions(new QTreeWidget) {
    setObjectName(QStringLiteral("DataTreePanel"));
    m_tabs->setObjectName(QStringLiteral("DataTreeTabs"));
    m_data->setObjectName(QStringLiteral("DataTreeData"));
    m_variables->setObjectName(QStringLiteral("DataTreeVariables"));
    m_functions->setObjectName(QStringLiteral("DataTreeFunctions"));
    for (QTreeWidget* t : {m_data, m_variables, m_functions})
        t->setHeaderHidden(true);
    for (QTreeWidget* t : {m_data, m_variables}) {
        t->setDragEnabled(true);
        t->setDragDropMode(QAbstractItemView::DragOnly);
    }
    // The captions stay empty here and are set in reload(), so a reload is needed before the tabs
    // are readable.
    m_tabs->addTab(m_data, QString());
    m_tabs->addTab(m_variables, QString());
    m_tabs->addTab(m_functions, QString());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_tabs);
    connect(m_functions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        // The item is null when the tree loses its current item, as on clearing.
        if (it)
            m_functions->setToolTip(it->toolTip(0));
    });
}

QStringList DataTreePanel::systemVariables() {
    return {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Page#"),
            QStringLiteral("TotalPages#"), QStringLiteral("Line#")};
}

void DataTreePanel::setTreeFont(const QString& family) {
    m_font = family;
    // Starts from the panel's own font, so only the family changes and the size is kept.
    QFont f = font();
    f.setFamily(family);
    for (QTreeWidget* t : {m_data, m_variables, m_functions})
        t->setFont(f);
}

void DataTreePanel::reload() {
    m_tabs->setTabText(0, m_designer->text(QStringLiteral("TabData")));
    m_tabs->setTabText(1, m_designer->text(QStringLiteral("TabVariables")));
    m_tabs->setTabText(2, m_designer->text(QStringLiteral("TabFunctions")));
    m_data->clear();
    m_variables->clear();
    Report* r = m_designer->report();
    // Without a report the data sets, report variables and host functions are left out, but system
    // variables and script functions are still listed.
    if (r) {
        for (ReportDataSet* ds : r->dataSets()) {
            auto* dsItem = new QTreeWidgetItem(m_data, {r->GetAlias(ds)});
            // A data set node can be expanded but neither selected nor dragged; its fields below
            // get those flags.
            dsItem->setFlags(Qt::ItemIsEnabled);
            QStringList fields;
            // One failing data set must not stop the reload: its list stays empty and the loop
            // goes on with the next.
            try {
                fields = ds->GetFieldList();
            } catch (const std::exception&) {
                // A query that cannot be described at design time (bad SQL, no data base, a file
                // the report may not open) lists no fields.
            }
            for (const QString& f : fields) {
                auto* it = new QTreeWidgetItem(dsItem, {f});
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            }
        }
        m_data->expandAll();
        auto* own = new QTreeWidgetItem(m_variables, {m_designer->text(QStringLiteral("ReportVariables"))});
        // Keeps the part before the first "=": the line Total=A+B is listed as Total. A line
        // without "=" is listed whole.
        for (const QString& line : r->variables())
            new QTreeWidgetItem(own, {line.section(QLatin1Char('='), 0, 0)});
    }
    auto* sys = new QTreeWidgetItem(m_variables, {m_designer->text(QStringLiteral("SystemVariables"))});
    for (const QString& v : systemVariables())
        new QTreeWidgetItem(sys, {v});
    m_variables->expandAll();

    m_functions->clear();
    for (const QString& cat : ScriptRegistry::categories()) {
        auto* catItem = new QTreeWidgetItem(m_functions, {cat});
        for (const ScriptFunctionInfo& f : ScriptRegistry::functionsInCategory(cat)) {
            // Falls back to the bare name when a function has no declaration text.
            auto* it = new QTreeWidgetItem(catItem, {f.declaration.isEmpty() ? f.name : f.declaration});
            it->setToolTip(0, f.description);
        }
    }
    if (r) {
        QTreeWidgetItem* host = nullptr;
        for (const Report::FunctionDeclaration& f : r->functions()) {
            // The heading is created with the first function, so a report without any shows no
            // empty node.
            if (!host)
                host = new QTreeWidgetItem(m_functions, {m_designer->text(QStringLiteral("HostFunctions"))});
            auto* it = new QTreeWidgetItem(host, {f.declaration});
            it->setToolTip(0, f.description);
        }
    }
}

// --- report tree

ReportTreePanel::ReportTreePanel(ReportDesigner* designer, QWidget* parent)
    : QTreeWidget(parent), m_designer(designer) {
    setObjectName(QStringLiteral("ReportTree"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Carries a choice in the tree over to the designer; syncSelection() covers the opposite
    // direction. The m_syncing flag stops the two from calling each other in a loop.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_syncing)
            return;
        QList<ReportComponent*> picked;
        BasePage* page = nullptr;
        for (QTreeWidgetItem* it : selectedItems()) {
            // The pointer was stored as QObject*, so it is read back as that and then cast down.
            // The root item stores none and is skipped.
            auto* c = static_cast<ReportComponent*>(it->data(0, Qt::UserRole).value<QObject*>());
            if (!c)
                continue;
            if (auto* p = qobject_cast<BasePage*>(c)) {
                page = p;
                continue;
            }
            picked << c;
        }
        m_syncing = true;
        // Chosen objects win over a chosen page: the page is only switched to when nothing else is
        // selected.
        if (!picked.isEmpty()) {
            BasePage* owner = nullptr;
            // Climbs the parents of the first object until a page is found, so that this page can
            // be made current before the selection is set.
            for (QObject* o = picked.first(); o && !owner; o = o->parent())
                owner = qobject_cast<BasePage*>(o);
            if (owner && owner != m_designer->currentPage())
                m_designer->setCurrentPage(owner);
            m_designer->setSelection(picked);
        } else if (page) {
            m_designer->setCurrentPage(page);
        }
        m_syncing = false;
    });
}

// Walks the components depth first and records each item in m_items, which itemOf() relies on.
void ReportTreePanel::addChildren(QTreeWidgetItem* parent, const ReportComponent* c) {
    for (ReportComponent* child : c->childComponents()) {
        auto* it = new QTreeWidgetItem(parent, {child->name()});
        it->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(child));
        it->setToolTip(0, child->className());
        m_items.insert(child, it);
        addChildren(it, child);
    }
}

// A flat picture of the report for comparison. The report's own name comes first, so renaming it
// counts as a change, and the parent pointer reveals an object moved to another owner.
QList<ReportTreePanel::Node> ReportTreePanel::structure() const {
    QList<Node> out;
    if (Report* r = m_designer->report()) {
        out << Node{r, nullptr, r->reportName()};
        for (ReportComponent* c : r->allObjects())
            out << Node{c, c->parent(), c->name()};
    }
    return out;
}

void ReportTreePanel::reload() {
    // Only a change of objects, names or order rebuilds the tree.
    QList<Node> now = structure();
    // The count check forces a build on first use, when both lists may be equal simply because
    // both are empty.
    if (now == m_structure && topLevelItemCount() > 0) {
        syncSelection();
        return;
    }
    m_structure = std::move(now);
    // clear() changes the selection; without the flag that would reach the designer as a choice by
    // the user.
    m_syncing = true;
    clear();
    // The items were just deleted by clear(), so the old pointers must not stay in the map.
    m_items.clear();
    if (Report* r = m_designer->report()) {
        auto* root = new QTreeWidgetItem(
            this, {r->reportName().isEmpty() ? QStringLiteral("Report") : r->reportName()});
        for (BasePage* p : r->pages()) {
            auto* it = new QTreeWidgetItem(root, {p->name()});
            it->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(p));
            m_items.insert(p, it);
            addChildren(it, p);
        }
        // Opens the root and the pages, leaving the objects inside bands folded.
        expandToDepth(1);
    }
    // Must come before syncSelection(), which returns at once while the flag is set.
    m_syncing = false;
    syncSelection();
}

QTreeWidgetItem* ReportTreePanel::itemOf(const ReportComponent* c) const {
    return m_items.value(c);
}

void ReportTreePanel::syncSelection() {
    if (m_syncing)
        return;
    m_syncing = true;
    // One selection for all, so that a large selection costs one change of the view.
    QItemSelection sel;
    QTreeWidgetItem* first = nullptr;
    // Selected objects without an item in the tree are passed over.
    for (ReportComponent* c : m_designer->selection())
        if (QTreeWidgetItem* it = itemOf(c)) {
            const QModelIndex idx = indexFromItem(it);
            sel.select(idx, idx);
            if (!first)
                first = it;
        }
    // An empty selection is applied too and simply clears the tree's own.
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    if (first)
        scrollToItem(first);
    m_syncing = false;
}

} // namespace platform::designer
