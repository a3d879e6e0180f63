/*
 * Runs a three-page dialog in which the user picks a data source, moves channels from an available
 * list (lst1) to an ordered selected list (lst2) and sets the layout of a group. The constructor
 * builds and wires the controls, and the handlers after it move the list entries. A channel
 * carries its position number under ChannelRole from one list to the other, and
 * RestoreChannelOrder sorts by that number. A drop checks which wizard the drag came from and then
 * moves lst1's current entry. FilterName follows the entry chosen in cbb1, which holds its filter
 * under FilterRole.
 */
#include "reports/TFGroupGenerate.h"

#include "documents/TDBMaster.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/text/FormatSettings.h"
#include "platform/widgets/DialogProvider.h"
#include "reports/TFDlgFonteDati.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The label is made without text; its caption comes from the entry in texts() whose id equals the
// name given here.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Returns the concrete widget type, so a control can be created, named and stored in its member in
// one statement without a cast.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// The filter of a data source made in the wizard stays with its entry.
constexpr int FilterRole = Qt::UserRole + 1;

} // namespace

// ---------------------------------------------------------------- channel lists

QString TChannelList::mimeType() {
    return QStringLiteral("application/x-varnok-wizard-channel");
}

TChannelList::TChannelList(TFGroupGenerate* wizard, bool source, QWidget* parent)
    : QListWidget(parent), m_wizard(wizard), m_source(source) {
    // With single selection the dragged entry is also the current one, which dragData, accepts and
    // moveToSelected all rely on.
    setSelectionMode(QAbstractItemView::SingleSelection);
    if (source) {
        // Dragging starts once the mouse moved by the system's drag distance; the drop copies, and
        // the wizard takes the entry out of this list itself.
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
    } else {
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }
}

// A negative row (the default) or one past the end means append: with 3 entries, row 7 becomes 3.
// The list owns the item once it is inserted. While the list has sorting enabled, Qt picks the
// place by text and the row has no effect.
QListWidgetItem* TChannelList::addChannel(const QString& text, int position, int row) {
    auto* item = new QListWidgetItem(text);
    item->setData(ChannelRole, position);
    if (row < 0 || row > count())
        row = count();
    insertItem(row, item);
    return item;
}

// Gives -1 for no item. An item without ChannelRole data would read as 0, the same as the first
// channel, so entries should be made with addChannel.
int TChannelList::channelOf(const QListWidgetItem* item) {
    return item ? item->data(ChannelRole).toInt() : -1;
}

// The wizard's address serves only as an identity number, widened to 64 bits so the layout does
// not depend on the pointer size. With no current entry the channel is written as -1. The caller
// takes ownership of the returned object.
QMimeData* TChannelList::dragData() const {
    auto* data = new QMimeData;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint64(reinterpret_cast<quintptr>(m_wizard)) << qint32(channelOf(currentItem()));
    data->setData(mimeType(), bytes);
    return data;
}

QStringList TChannelList::mimeTypes() const {
    return {mimeType()};
}

// Null tells the view there is nothing to drag, so the selected list starts no drag of its own.
// The items passed in are not needed, as the current entry is the one selected.
QMimeData* TChannelList::mimeData(const QList<QListWidgetItem*>&) const {
    return m_source ? dragData() : nullptr;
}

Qt::DropActions TChannelList::supportedDropActions() const {
    // The available list drags with this action too (it takes no drops: it does not accept them).
    return Qt::CopyAction;
}

// The tests run from cheap to costly, and the null check must come before hasFormat. The channel
// number in the payload is not read here, because the drop acts on lst1's current entry; that is
// why one must exist.
bool TChannelList::accepts(const QMimeData* data) const {
    // Only entries of this wizard's available list, with an entry selected there.
    if (m_source || !data || !data->hasFormat(mimeType()) || !m_wizard->lst1->currentItem())
        return false;
    QDataStream in(data->data(mimeType()));
    quint64 wizard = 0;
    in >> wizard;
    // A payload too short for the number leaves the stream in an error state and is refused. The
    // address is compared as a number and never dereferenced, so a drag from another wizard's list
    // simply fails to match.
    return in.status() == QDataStream::Ok && wizard == quint64(reinterpret_cast<quintptr>(m_wizard));
}

// The base handler is not called here, in dragMoveEvent or in dropEvent, so Qt works out no
// insertion row: a drop anywhere in the list appends.
void TChannelList::dragEnterEvent(QDragEnterEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TChannelList::dragMoveEvent(QDragMoveEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TChannelList::dropEvent(QDropEvent* event) {
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    // Reporting a copy matters: after a move Qt's view would remove the dragged row itself, while
    // moveToSelected has already deleted that entry. accept() keeps the action set here, whereas
    // acceptProposedAction() would put back the proposed one.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_wizard->moveToSelected();
}

// ---------------------------------------------------------------- the wizard

TFGroupGenerate::TFGroupGenerate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGroupGenerate"));
    pgc1 = named(new QTabWidget(this), "pgc1");
    // With the tab bar hidden, the pages are turned by the Next and Back buttons wired below.
    pgc1->tabBar()->hide();

    // The page has no parent yet; addTab hands it to pgc1, which then owns it together with its
    // controls.
    auto* page1 = named(new QWidget, "ts1");
    cbb1 = named(new QComboBox(page1), "cbb1");
    btn1 = named(new QPushButton(page1), "btn1");
    btn2 = named(new QPushButton(page1), "btn2");
    auto* p1 = new QVBoxLayout(page1);
    p1->addWidget(label(page1, "lbl1"));
    p1->addWidget(cbb1);
    p1->addWidget(btn1, 0, Qt::AlignLeft);
    p1->addStretch(1);
    p1->addWidget(btn2, 0, Qt::AlignRight);
    pgc1->addTab(page1, QString());

    auto* page2 = named(new QWidget, "ts2");
    lst1 = named(new TChannelList(this, true, page2), "lst1");
    lst2 = named(new TChannelList(this, false, page2), "lst2");
    btn6 = named(new QToolButton(page2), "btn6");
    btn6->setArrowType(Qt::UpArrow);
    btn7 = named(new QToolButton(page2), "btn7");
    btn7->setArrowType(Qt::DownArrow);
    btn8 = named(new QToolButton(page2), "btn8");
    btn8->setText(QStringLiteral("<"));
    btn9 = named(new QToolButton(page2), "btn9");
    btn9->setText(QStringLiteral("<<"));
    Btn_Sort = named(new QToolButton(page2), "Btn_Sort");
    Btn_Sort->setText(QStringLiteral("A-Z"));
    Btn_Sort->setCheckable(true);
    btn5 = named(new QPushButton(page2), "btn5");
    btn10 = named(new QPushButton(page2), "btn10");
    auto* p2 = new QGridLayout(page2);
    p2->addWidget(label(page2, "lbl2"), 0, 0);
    p2->addWidget(Btn_Sort, 0, 1, Qt::AlignRight);
    p2->addWidget(label(page2, "lbl3"), 0, 3);
    p2->addWidget(lst1, 1, 0, 1, 2);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QToolButton* b : {btn6, btn7, btn8, btn9})
        middle->addWidget(b);
    middle->addStretch(1);
    p2->addLayout(middle, 1, 2);
    p2->addWidget(lst2, 1, 3);
    auto* nav2 = new QHBoxLayout;
    nav2->addStretch(1);
    nav2->addWidget(btn5);
    nav2->addWidget(btn10);
    p2->addLayout(nav2, 2, 0, 1, 4);
    pgc1->addTab(page2, QString());

    auto* page3 = named(new QWidget, "ts3");
    Edit1 = named(new QLineEdit(page3), "Edit1");
    SE_DimPage = named(new QSpinBox(page3), "SE_DimPage");
    SE_DimPage->setRange(0, 100);
    SE_DimPage->setValue(100);
    ED_Offset = named(new QLineEdit(page3), "ED_Offset");
    // Built with the user's decimal separator, so the field starts as "0,0" where that is a comma
    // and "0.0" where it is a period.
    ED_Offset->setText(QStringLiteral("0") + platform::formatSettings().decimalSeparator +
                       QStringLiteral("0"));
    SE_Decimals = named(new QSpinBox(page3), "SE_Decimals");
    SE_Decimals->setRange(0, 5);
    SE_Decimals->setValue(1);
    chkCHNHeader = named(new QCheckBox(page3), "chkCHNHeader");
    chkCHNHeader->setChecked(true);
    chk1 = named(new QCheckBox(page3), "chk1");
    chkCHNLower = named(new QCheckBox(page3), "chkCHNLower");
    chk2 = named(new QCheckBox(page3), "chk2");
    chk3 = named(new QCheckBox(page3), "chk3");
    CB_UmisUnder = named(new QCheckBox(page3), "CB_UmisUnder");
    RG_Alignmnt = named(new QGroupBox(page3), "RG_Alignmnt");
    // Each radio button gets its index as its id, since ids assigned by Qt would be negative.
    // alignmentIndex returns that id directly, and checking button 0 means the exclusive group has
    // a choice from the start.
    alignment = new QButtonGroup(this);
    auto* alignLayout = new QVBoxLayout(RG_Alignmnt);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(RG_Alignmnt);
        r->setObjectName(QStringLiteral("RG_Alignmnt_%1").arg(i));
        alignment->addButton(r, i);
        alignLayout->addWidget(r);
    }
    alignment->button(0)->setChecked(true);
    btn11 = named(new QPushButton(page3), "btn11");
    auto* p3 = new QGridLayout(page3);
    auto* fields = new QFormLayout;
    fields->addRow(label(page3, "lbl4"), Edit1);
    // Puts a control and its unit label side by side; the stretch keeps them together at the left
    // of the form row.
    auto unitRow = [&](QWidget* w, const char* unitName) {
        auto* h = new QHBoxLayout;
        h->addWidget(w);
        h->addWidget(label(page3, unitName));
        h->addStretch(1);
        return h;
    };
    fields->addRow(label(page3, "lbl5"), unitRow(SE_DimPage, "lbl6"));
    fields->addRow(label(page3, "lbl7"), unitRow(ED_Offset, "lbl8"));
    auto* decimals = new QHBoxLayout;
    decimals->addWidget(SE_Decimals);
    decimals->addStretch(1);
    fields->addRow(label(page3, "lbl9"), decimals);
    p3->addLayout(fields, 0, 0);
    p3->addWidget(RG_Alignmnt, 0, 1);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* c : {chkCHNHeader, chk1, chkCHNLower, chk2, chk3, CB_UmisUnder})
        checks->addWidget(c);
    p3->addLayout(checks, 1, 0, 1, 2);
    p3->setRowStretch(2, 1);
    p3->addWidget(btn11, 3, 1, Qt::AlignRight);
    pgc1->addTab(page3, QString());

    btn3 = named(new QPushButton(this), "btn3");
    btn4 = named(new QPushButton(QStringLiteral("OK"), this), "btn4");
    // OK stays disabled until btn10 opens the layout page, and btn11 disables it again on the way
    // back.
    btn4->setEnabled(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btn4);
    bottom->addWidget(btn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgc1, 1);
    layout->addLayout(bottom);
    setFixedSize(560, 420);

    connect(btn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn4, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn1, &QPushButton::clicked, this, &TFGroupGenerate::createDataSource);
    connect(btn2, &QPushButton::clicked, this, [this] {
        if (cbb1->currentIndex() >= 0)
            pgc1->setCurrentIndex(1);
    });
    // Keeps FilterName in step with the chosen entry. Index -1, as when the list is emptied,
    // clears it, and an entry without a stored filter gives an empty string.
    connect(cbb1, &QComboBox::currentIndexChanged, this,
            [this](int i) { FilterName = i >= 0 ? cbb1->itemData(i, FilterRole).toString() : QString(); });
    connect(btn6, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(btn7, &QToolButton::clicked, this, [this] { moveSelected(1); });
    connect(btn8, &QToolButton::clicked, this, &TFGroupGenerate::removeOne);
    connect(btn9, &QToolButton::clicked, this, &TFGroupGenerate::removeAll);
    connect(Btn_Sort, &QToolButton::toggled, this, &TFGroupGenerate::sortToggled);
    connect(btn5, &QPushButton::clicked, this, [this] { pgc1->setCurrentIndex(0); });
    // The layout page needs at least one selected channel; with lst2 empty the click does nothing
    // and OK stays as it was.
    connect(btn10, &QPushButton::clicked, this, [this] {
        if (lst2->count() == 0)
            return;
        pgc1->setCurrentIndex(2);
        btn4->setEnabled(true);
    });
    connect(btn11, &QPushButton::clicked, this, [this] {
        pgc1->setCurrentIndex(1);
        btn4->setEnabled(false);
    });

    // Comes last, when the named controls that the captions in texts() refer to exist.
    m_texts = new platform::FormTranslation(this, texts());
}

const platform::TranslationTable& TFGroupGenerate::texts() {
    using platform::TranslationTable;
    // The static reference makes the registration run once, on the first call; later calls return
    // the same table. Btn_Sort's caption goes to its tool tip, because its face always shows
    // "A-Z".
    static const auto& table = platform::RegisterTranslationTable(
        TranslationTable(QStringLiteral("TFGroupGenerate"))
            .addCaption(QStringLiteral("TFGroupGenerate"), QStringLiteral("Genera gruppo"),
                        QStringLiteral("Create group"))
            .addCaption(QStringLiteral("lbl1"), QStringLiteral("Seleziona fonte dati"),
                        QStringLiteral("Select data source"))
            .addCaption(QStringLiteral("btn1"), QStringLiteral("Crea nuova fonte dati"),
                        QStringLiteral("Create new data source"))
            .addCaption(QStringLiteral("btn2"), QStringLiteral("Avanti ->"), QStringLiteral("Next >"))
            .addCaption(QStringLiteral("lbl2"), QStringLiteral("Canali disponibili"),
                        QStringLiteral("Available channels"))
            .addCaption(QStringLiteral("lbl3"), QStringLiteral("Canali selezionati"),
                        QStringLiteral("Selected channels"))
            .addCaption(QStringLiteral("Btn_Sort"), QStringLiteral("Attiva ordine alfabetico"),
                        QStringLiteral("Enabling alphabetic order"), "toolTip")
            .addCaption(QStringLiteral("btn5"), QStringLiteral("<- Indietro"), QStringLiteral("<- Back"))
            .addCaption(QStringLiteral("btn10"), QStringLiteral("Avanti ->"), QStringLiteral("Next >"))
            .addCaption(QStringLiteral("lbl4"), QStringLiteral("Titolo"), QStringLiteral("Title"))
            .addCaption(QStringLiteral("lbl5"), QStringLiteral("Utilizzo pagina"),
                        QStringLiteral("Using page"))
            .addCaption(QStringLiteral("lbl6"), QStringLiteral("[%]"), QStringLiteral("[%]"))
            .addCaption(QStringLiteral("lbl7"), QStringLiteral("Offset laterale"),
                        QStringLiteral("Lateral offset"))
            .addCaption(QStringLiteral("lbl8"), QStringLiteral("[cm]"), QStringLiteral("[cm]"))
            .addCaption(QStringLiteral("lbl9"), QStringLiteral("N° decimali"), QStringLiteral("Decimals"))
            .addCaption(QStringLiteral("chkCHNHeader"), QStringLiteral("Crea gruppo intestazione canali"),
                        QStringLiteral("Create header group"))
            .addCaption(QStringLiteral("chk1"), QStringLiteral("Inserisci colonna numerazione"),
                        QStringLiteral("Insert numeration column"))
            .addCaption(QStringLiteral("chkCHNLower"), QStringLiteral("Inserisci piè pagina"),
                        QStringLiteral("Insert footer"))
            .addCaption(QStringLiteral("chk2"), QStringLiteral("Inserisci linee verticali"),
                        QStringLiteral("Insert vertical lines"))
            .addCaption(QStringLiteral("chk3"), QStringLiteral("Inserisci linee orizzontali"),
                        QStringLiteral("Insert horizontal lines"))
            .addCaption(QStringLiteral("CB_UmisUnder"), QStringLiteral("Unità di misura a capo"),
                        QStringLiteral("Measuring unit at the head"))
            .addCaption(QStringLiteral("RG_Alignmnt"), QStringLiteral("Allineamento"),
                        QStringLiteral("Alignment"))
            .addCaption(QStringLiteral("RG_Alignmnt_0"), QStringLiteral("Sinistra"), QStringLiteral("Left"))
            .addCaption(QStringLiteral("RG_Alignmnt_1"), QStringLiteral("Destra"), QStringLiteral("Right"))
            .addCaption(QStringLiteral("RG_Alignmnt_2"), QStringLiteral("Centrato"), QStringLiteral("Center"))
            .addCaption(QStringLiteral("btn11"), QStringLiteral("<- Indietro"), QStringLiteral("<- Back"))
            .addCaption(QStringLiteral("btn3"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

void TFGroupGenerate::showEvent(QShowEvent* event) {
    // A data source made earlier in this run keeps its filter with its entry; what is shown
    // starts on page 1.
    if (!event->spontaneous()) {
        // A spontaneous show comes from the window system, for example when a minimised window is
        // restored, and must not throw the user back to page 1. Reading the filter again also
        // covers a first entry added by addDataSource: the combo box makes it current, and signals
        // that, before its filter is stored.
        pgc1->setCurrentIndex(0);
        FilterName = cbb1->currentIndex() >= 0 ? cbb1->currentData(FilterRole).toString() : QString();
    }
    QDialog::showEvent(event);
}

// The filter goes in under its own role, apart from Qt::UserRole, which the combo box uses by
// default for item data. The new entry is the last one, hence count() - 1.
void TFGroupGenerate::addDataSource(const QString& name, const QString& filter) {
    cbb1->addItem(name);
    cbb1->setItemData(cbb1->count() - 1, filter, FilterRole);
}

void TFGroupGenerate::createDataSource() {
    TFDlgFonteDati dialog(this);
    // Without a data base or a first test the group list just stays empty.
    const TFileProp* first = DBM ? DBM->GetTestFile(0) : nullptr;
    if (first)
        dialog.GroupList->addItems(first->ListTipi());
    // Filling an empty combo box selects its first entry; -1 undoes that, so no group is
    // preselected.
    dialog.GroupList->setCurrentIndex(-1);
    dialog.setDBM(DBM);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    addDataSource(dialog.Edit1->text(), dialog.Get_Filter());
    cbb1->setCurrentIndex(cbb1->count() - 1);
    // The index signal does not cover the first entry of an empty cbb1. addItem already makes it
    // current, while its filter is still unset, and setCurrentIndex(0) then changes nothing and
    // sends no signal. Setting FilterName directly gives the right value in both cases.
    FilterName = dialog.Get_Filter();
}

int TFGroupGenerate::alignmentIndex() const {
    return alignment->checkedId();
}

void TFGroupGenerate::moveToSelected() {
    QListWidgetItem* item = lst1->currentItem();
    if (!item)
        return;
    // The text and channel number must be copied before the next line deletes the item. takeItem
    // gives up the list's ownership, so the delete is needed.
    lst2->addChannel(item->text(), TChannelList::channelOf(item));
    delete lst1->takeItem(lst1->row(item));
}

// Moves the current entry by step rows: -1 is up, 1 is down. With no current entry, or at either
// end of the list, nothing happens.
void TFGroupGenerate::moveSelected(int step) {
    const int row = lst2->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= lst2->count())
        return;
    QListWidgetItem* item = lst2->takeItem(row);
    // The target row also holds after the take: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C. Selecting the row again lets repeated clicks carry the same
    // channel further.
    lst2->insertItem(to, item);
    lst2->setCurrentRow(to);
}

void TFGroupGenerate::removeOne() {
    const int row = lst2->currentRow();
    if (row < 0)
        return;
    QListWidgetItem* item = lst2->takeItem(row);
    // Back at its channel position; a position beyond the list's end goes last.
    lst1->addChannel(item->text(), TChannelList::channelOf(item), TChannelList::channelOf(item));
    delete item;
}

void TFGroupGenerate::removeAll() {
    // Takes from the front until nothing is left; the entries are simply appended, as the order is
    // restored once at the end.
    while (lst2->count() > 0) {
        QListWidgetItem* item = lst2->takeItem(0);
        lst1->addChannel(item->text(), TChannelList::channelOf(item));
        delete item;
    }
    {
        // Without the blocker, unchecking the button would run sortToggled, and the order would be
        // rebuilt twice.
        const QSignalBlocker block(Btn_Sort);
        Btn_Sort->setChecked(false);
    }
    // Sorting must be off before the order is restored, or the list would place each re-added
    // entry by its text again.
    lst1->setSortingEnabled(false);
    RestoreChannelOrder();
}

// Sorting on also keeps entries added later in alphabetical order. Switching it off does not bring
// the old order back by itself, so it is rebuilt from the channel numbers.
void TFGroupGenerate::sortToggled(bool sorted) {
    lst1->setSortingEnabled(sorted);
    if (sorted)
        lst1->sortItems(Qt::AscendingOrder);
    else
        RestoreChannelOrder();
}

// Takes all items out, sorts them by channel number and puts the same items back, so positions 4,
// 0, 2 become 0, 2, 4. Between the two loops the local list alone holds them. The callers here
// switch sorting off first.
void TFGroupGenerate::RestoreChannelOrder() {
    QList<QListWidgetItem*> items;
    while (lst1->count() > 0)
        items << lst1->takeItem(0);
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return TChannelList::channelOf(a) < TChannelList::channelOf(b);
    });
    // Holds back repainting while the entries are added one by one.
    lst1->setUpdatesEnabled(false);
    for (QListWidgetItem* item : items)
        lst1->addItem(item);
    lst1->setUpdatesEnabled(true);
}
