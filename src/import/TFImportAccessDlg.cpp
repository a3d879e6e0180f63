/*
 * Edits the definition of an Access import filter: title, data base, queries, key field, field
 * lists and computed channels. EditAccessFilterDefinition() fills the controls from a scratch
 * filter, attaches that filter, runs the dialog and reads the controls back on OK. Most settings
 * live in the controls until then, but channel edits go straight into the attached filter, and
 * ShowChannels() redraws them from it. Do_connection() asks the loading query for its columns and
 * offers those not yet used, which the field buttons then move into the list of the active page.
 */
#include "import/TFImportAccessDlg.h"

#include "import/DialogControls.h"
#include "import/TFImportAccess.h"
#include "import/TF_DlgNewChn.h"
#include "platform/access/AccessError.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/FileDialogFilter.h"
#include "platform/widgets/MessageSink.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Case is ignored, so a column reported as ID counts as present when the list holds Id.
bool listHolds(const QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Exchanges the texts and leaves the items where they are. Both rows must exist. Callers pass the
// chosen row as `a` and its neighbour as `b`; making `b` current lets the selection follow the
// moved field, so repeated clicks keep moving it.
void swapRows(QListWidget* list, int a, int b) {
    const QString t = list->item(a)->text();
    list->item(a)->setText(list->item(b)->text());
    list->item(b)->setText(t);
    list->setCurrentRow(b);
}

} // namespace

const platform::TranslationTable& TFImportAccessDlg::texts() {
    // The static reference makes the registration happen on the first call only. Texts are
    // messages fetched by id through text(); captions belong to the control with the given object
    // name, and the picture buttons get theirs as a tool tip.
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFImportAccessDlg"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("Access files (*.mdb)|*.MDB"),
                     QStringLiteral("Access files (*.mdb)|*.MDB"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("filtri importazione files (*%s)|*%s"),
                     QStringLiteral("Import files filters  (*%s)|*%s"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Filtro non valido!"),
                     QStringLiteral("Invalid filter!"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Selezionare un campo!"),
                     QStringLiteral("Select a field"))
            .addText(QStringLiteral("IDS_5"), QStringLiteral("Selezionare l'elemento da eliminare!"),
                     QStringLiteral("Select the item to delete!"))
            .addText(QStringLiteral("IDS_6"), QStringLiteral("Vuoi svuotare la lista corrente?"),
                     QStringLiteral("Do you want to clear current list?"))
            .addText(QStringLiteral("IDS_9"), QStringLiteral("Database non trovato!"),
                     QStringLiteral("Database not found!"))
            .addCaption(QStringLiteral("FImportAccessDlg"),
                        QStringLiteral("Filtro importazione tabelle Access"),
                        QStringLiteral("Filter import Access Table"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Titolo filtro"),
                        QStringLiteral("Filter title"))
            .addCaption(QStringLiteral("Label2"), QStringLiteral("Database"), QStringLiteral("Database"))
            .addCaption(QStringLiteral("Label3"), QStringLiteral("Query di\nselezione"),
                        QStringLiteral("Selection\nquery"))
            .addCaption(QStringLiteral("Label4"), QStringLiteral("Query di\ncaricamento"),
                        QStringLiteral("Loading\nquery"))
            .addCaption(QStringLiteral("SB_Connect"), QStringLiteral("Leggi"), QStringLiteral("Read"))
            .addCaption(QStringLiteral("Label5"), QStringLiteral("Lista campi"),
                        QStringLiteral("Fields list"))
            .addCaption(QStringLiteral("Label6"), QStringLiteral("Campo chiave"), QStringLiteral("Key field"))
            .addCaption(QStringLiteral("TS_Targa"), QStringLiteral("Targa"), QStringLiteral("Plate"))
            .addCaption(QStringLiteral("TS_Dati"), QStringLiteral("Dati"), QStringLiteral("Data"))
            .addCaption(QStringLiteral("TS_Extra"), QStringLiteral("Canali extra"),
                        QStringLiteral("Extra channels"))
            .addCaption(QStringLiteral("SB_Add"), QStringLiteral("Aggiungi"), QStringLiteral("Add"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_Up"), QStringLiteral("Sposta su"), QStringLiteral("Move up"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_Clear"), QStringLiteral("Svuota"), QStringLiteral("Clear"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_Down"), QStringLiteral("Sposta giù"), QStringLiteral("Move down"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_Delete"), QStringLiteral("Elimina"), QStringLiteral("Delete"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_AddChn"), QStringLiteral("Aggiungi"), QStringLiteral("Add"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_EditChn"), QStringLiteral("Modifica"), QStringLiteral("Modify"),
                        "toolTip")
            .addCaption(QStringLiteral("SB_DelChn"), QStringLiteral("Elimina"), QStringLiteral("Delete"),
                        "toolTip")
            .addCaption(QStringLiteral("SpeedButton2"), QStringLiteral("Importa"), QStringLiteral("Import"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

TFImportAccessDlg::TFImportAccessDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FImportAccessDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const auto tool = [this](const char* name, QStyle::StandardPixmap icon, const QString& glyph) {
        QToolButton* b = importui::pictureButton(this, name, icon, glyph);
        b->setAutoRaise(true);
        return b;
    };

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    Edit1 = importui::named(new QLineEdit(this), "Edit1");
    ED_DBname = importui::named(new QLineEdit(this), "ED_DBname");
    SB_DBname = tool("SB_DBname", QStyle::SP_DirOpenIcon, QStringLiteral("..."));
    Me_Query = importui::named(new QPlainTextEdit(this), "Me_Query");
    Me_Load_Query = importui::named(new QPlainTextEdit(this), "Me_Load_Query");
    for (QPlainTextEdit* memo : {Me_Query, Me_Load_Query}) {
        memo->setFont(fixed);
        // Tab moves on to the next control instead of putting a tab character into the query.
        memo->setTabChangesFocus(true);
    }
    SB_Connect = importui::named(new QPushButton(this), "SB_Connect");
    ListBox1 = importui::named(new QListWidget(this), "ListBox1");
    CB_Fieldkey = importui::named(new QComboBox(this), "CB_Fieldkey");
    // Editable, so that a stored key field can be shown and a new one typed before any columns
    // have been read. NoInsert keeps typed text from becoming a list entry when Enter is pressed.
    CB_Fieldkey->setEditable(true);
    CB_Fieldkey->setInsertPolicy(QComboBox::NoInsert);
    Label1 = importui::label(this, "Label1", Edit1);
    Label2 = importui::label(this, "Label2", ED_DBname);
    Label3 = importui::label(this, "Label3", Me_Query);
    Label4 = importui::label(this, "Label4", Me_Load_Query);
    Label5 = importui::label(this, "Label5", ListBox1);
    Label6 = importui::label(this, "Label6", CB_Fieldkey);

    PageControl1 = importui::named(new QTabWidget(this), "PageControl1");
    // The pages are made without a parent; addTab() below hands them to the tab widget, which owns
    // them from then on.
    TS_Targa = importui::named(new QWidget, "TS_Targa");
    TS_Dati = importui::named(new QWidget, "TS_Dati");
    TS_Extra = importui::named(new QWidget, "TS_Extra");
    LB_Targa = importui::named(new QListWidget(TS_Targa), "LB_Targa");
    LB_Dati = importui::named(new QListWidget(TS_Dati), "LB_Dati");
    ListBox2 = importui::named(new QListWidget(TS_Extra), "ListBox2");
    for (auto [page, list] : {std::pair{TS_Targa, LB_Targa}, std::pair{TS_Dati, LB_Dati}}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(list);
    }
    SB_AddChn = tool("SB_AddChn", QStyle::SP_FileIcon, QStringLiteral("+"));
    SB_EditChn = tool("SB_EditChn", QStyle::SP_FileDialogDetailedView, QStringLiteral("..."));
    SB_DelChn = tool("SB_DelChn", QStyle::SP_TrashIcon, QStringLiteral("-"));
    {
        auto* l = new QVBoxLayout(TS_Extra);
        l->setContentsMargins(4, 4, 4, 4);
        auto* bar = new QHBoxLayout;
        for (QToolButton* b : {SB_AddChn, SB_EditChn, SB_DelChn}) {
            // tool() made these buttons children of the dialog. They move to the page so that they
            // show and hide with it.
            b->setParent(TS_Extra);
            bar->addWidget(b);
        }
        bar->addStretch();
        l->addLayout(bar);
        l->addWidget(ListBox2);
    }
    PageControl1->addTab(TS_Targa, QStringLiteral("Plate"));
    PageControl1->addTab(TS_Dati, QStringLiteral("Data"));
    PageControl1->addTab(TS_Extra, QStringLiteral("Extra channels"));
    // The current page decides where the field buttons act, so they start out on the data list.
    PageControl1->setCurrentWidget(TS_Dati);

    SB_Add = tool("SB_Add", QStyle::SP_ArrowRight, QStringLiteral(">"));
    SB_Up = tool("SB_Up", QStyle::SP_ArrowUp, QStringLiteral("^"));
    SB_Clear = tool("SB_Clear", QStyle::SP_DialogResetButton, QStringLiteral("C"));
    SB_Down = tool("SB_Down", QStyle::SP_ArrowDown, QStringLiteral("v"));
    SB_Delete = tool("SB_Delete", QStyle::SP_ArrowLeft, QStringLiteral("<"));

    SpeedButton2 = importui::named(new QPushButton(this), "SpeedButton2");
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BitBtn1 = importui::named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = importui::named(new QPushButton(this), "BitBtn2");

    connect(SB_DBname, &QToolButton::clicked, this, &TFImportAccessDlg::SB_DBnameClick);
    connect(SB_Connect, &QPushButton::clicked, this, &TFImportAccessDlg::Do_connection);
    connect(SB_Add, &QToolButton::clicked, this, &TFImportAccessDlg::SB_AddClick);
    connect(SB_Up, &QToolButton::clicked, this, &TFImportAccessDlg::SB_UpClick);
    connect(SB_Down, &QToolButton::clicked, this, &TFImportAccessDlg::SB_DownClick);
    connect(SB_Clear, &QToolButton::clicked, this, &TFImportAccessDlg::SB_ClearClick);
    connect(SB_Delete, &QToolButton::clicked, this, &TFImportAccessDlg::SB_DeleteClick);
    // A double click also selects its row, so the handler can read the chosen row just as it does
    // for the button.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFImportAccessDlg::SB_AddClick);
    // One method serves both cases: true adds a channel, false edits the chosen one.
    connect(SB_AddChn, &QToolButton::clicked, this, [this] { EditChannel(true); });
    connect(SB_EditChn, &QToolButton::clicked, this, [this] { EditChannel(false); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { EditChannel(false); });
    connect(SB_DelChn, &QToolButton::clicked, this, &TFImportAccessDlg::SB_DelChnClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFImportAccessDlg::SpeedButton2Click);
    // Accepting only closes the dialog; EditAccessFilterDefinition() reads the controls
    // afterwards.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Layout: title and data base on top, the two queries side by side, then the fields list, the
    // field buttons and the pages of the plate, data and extra channels.
    auto* top = new QGridLayout;
    top->addWidget(Label1, 0, 0);
    top->addWidget(Edit1, 0, 1, 1, 2);
    top->addWidget(Label2, 1, 0);
    top->addWidget(ED_DBname, 1, 1);
    top->addWidget(SB_DBname, 1, 2);
    auto* queries = new QGridLayout;
    queries->addWidget(Label3, 0, 0, Qt::AlignTop);
    queries->addWidget(Me_Query, 0, 1);
    queries->addWidget(Label4, 0, 2, Qt::AlignTop);
    queries->addWidget(Me_Load_Query, 0, 3);
    queries->setColumnStretch(1, 1);
    queries->setColumnStretch(3, 1);
    auto* readRow = new QHBoxLayout;
    readRow->addWidget(SB_Connect);
    readRow->addSpacing(16);
    readRow->addWidget(Label6);
    readRow->addWidget(CB_Fieldkey, 1);
    readRow->addStretch(1);
    auto* fields = new QVBoxLayout;
    fields->addWidget(Label5);
    fields->addWidget(ListBox1, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QToolButton* b : {SB_Add, SB_Up, SB_Clear, SB_Down, SB_Delete})
        moves->addWidget(b);
    moves->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addLayout(fields, 1);
    lists->addLayout(moves);
    lists->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(queries, 2);
    layout->addLayout(readRow);
    layout->addLayout(lists, 3);
    layout->addLayout(buttons);
    resize(720, 560);
    // Tab follows the layout: key field, the fields list, the buttons beside it, then the pages.
    QWidget* order[] = {SB_Connect, CB_Fieldkey, ListBox1,  SB_Add,      SB_Up,
                        SB_Clear,   SB_Down,     SB_Delete, PageControl1};
    // setTabOrder() links two widgets at a time, so the chain is built pair by pair from front to
    // back.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Comes after all controls are made and named, because the captions find them by object name.
    // The handlers need m_texts for their messages.
    m_texts = new platform::FormTranslation(this, texts());
}

QString TFImportAccessDlg::text(const char* id) const {
    return m_texts->GetTextOrDefault(QString::fromLatin1(id));
}

// Only the pointer is kept, so the filter must outlive its use here. With null the channel list is
// empty and the channel buttons do nothing.
void TFImportAccessDlg::SetMyFilter(TFImportAccess* filter) {
    FMyFilter = filter;
    ShowChannels();
}

// Fills the controls but not the channel list, which ShowChannels() draws from the attached
// filter. The title is a separate argument because the callers differ: the stored title when the
// dialog opens, the filter name after a file has been imported.
void TFImportAccessDlg::FillFrom(const TFImportAccess& filter, const QString& title) {
    Edit1->setText(title);
    ED_DBname->setText(filter.DatabaseFile);
    Me_Query->setPlainText(filter.Sel_Sql);
    Me_Load_Query->setPlainText(filter.Load_Sql);
    LB_Targa->clear();
    LB_Targa->addItems(filter.TargaList);
    LB_Dati->clear();
    LB_Dati->addItems(filter.DatiList);
    // Sets the text directly, so the key field shows even when the combo box has no such entry.
    CB_Fieldkey->setEditText(filter.KeyField);
}

// Computed channels are not copied, since EditChannel() and SB_DelChnClick() have already changed
// them in the attached filter. `filter` therefore has to be the one given to SetMyFilter().
void TFImportAccessDlg::TakeInto(TFImportAccess& filter) const {
    filter.SetFilterTitle(Edit1->text());
    filter.DatabaseFile = ED_DBname->text();
    filter.Sel_Sql = Me_Query->toPlainText();
    filter.Load_Sql = Me_Load_Query->toPlainText();
    filter.TargaList = listItems(LB_Targa);
    filter.DatiList = listItems(LB_Dati);
    filter.KeyField = CB_Fieldkey->currentText();
}

QListWidget* TFImportAccessDlg::ActiveList() const {
    // With the extra channels page in front this also gives the data list, so the field buttons
    // act on the data fields there too.
    return PageControl1->currentWidget() == TS_Targa ? LB_Targa : LB_Dati;
}

void TFImportAccessDlg::SB_DBnameClick() {
    // Browsing starts in the folder of the data base entered so far; a cancelled dialog returns an
    // empty name and leaves the entry alone.
    const QString file =
        platform::dialogProvider().openFileName(this, QString(), QFileInfo(ED_DBname->text()).absolutePath(),
                                                platform::qtFileDialogFilter(text("IDS_0")));
    if (!file.isEmpty())
        ED_DBname->setText(file);
}

// Reads the column names of the loading query and rebuilds the fields list and the key field
// choices from them. Failures end in a message and are not passed on, so SB_DeleteClick() can call
// this as its last step.
void TFImportAccessDlg::Do_connection() {
    Qry_DB.close();
    const QString path = ED_DBname->text();
    // A folder is refused as well as a missing path, since isFile() accepts neither.
    if (!QFileInfo(path).isFile()) {
        platform::showMessage(text("IDS_9"), platform::MessageKind::Warning);
        return;
    }
    try {
        // The file name goes to the query as it stands: a connection string could not carry a ';'.
        Qry_DB.setDatabaseFile(path);
        Qry_DB.setSql(Me_Load_Query->toPlainText());
        // Only the fields are needed: they are read without scanning the table.
        const QList<platform::AccessColumn> columns = Qry_DB.describe();
        // Cleared only after describe() has succeeded: a query that fails leaves the previous
        // fields and key choices on show.
        ListBox1->clear();
        // Clearing an editable combo box also clears its text, and the first item added becomes
        // the current one. The entered key is saved here and put back after the loop.
        const QString key = CB_Fieldkey->currentText();
        CB_Fieldkey->clear();
        for (const platform::AccessColumn& column : columns) {
            CB_Fieldkey->addItem(column.name);
            // Every column may serve as key, but the fields list leaves out those already used.
            // With columns A, B and C, and B among the data fields, the combo box gets all three
            // and the fields list A and C.
            if (!listHolds(LB_Targa, column.name) && !listHolds(LB_Dati, column.name))
                ListBox1->addItem(column.name);
        }
        CB_Fieldkey->setEditText(key);
    } catch (const platform::AccessError& e) {
        platform::showMessage(QStringLiteral("AccessError\t") + e.message(), platform::MessageKind::Error);
    } catch (const std::exception& e) {
        platform::showMessage(QStringLiteral("Exception\t") + QString::fromUtf8(e.what()),
                              platform::MessageKind::Error);
    }
}

void TFImportAccessDlg::SB_AddClick() {
    const int row = importui::chosenRow(ListBox1);
    if (row < 0) {
        platform::showMessage(text("IDS_3"), platform::MessageKind::Warning);
        return;
    }
    QListWidget* active = ActiveList();
    const QString field = ListBox1->item(row)->text();
    // A name already in the target list is not added again, yet the row still leaves the fields
    // list.
    if (!listHolds(active, field))
        active->addItem(field);
    // takeItem() passes ownership to the caller, so the item has to be deleted here.
    delete ListBox1->takeItem(row);
    // Keeps a row current so that repeated clicks add one field after another. Taking row 4 of 5
    // leaves 4 rows, and min(4, 3) picks row 3; an emptied list gives -1, which means no current
    // row.
    ListBox1->setCurrentRow(std::min(row, ListBox1->count() - 1));
}

void TFImportAccessDlg::SB_UpClick() {
    QListWidget* active = ActiveList();
    const int row = importui::chosenRow(active);
    // Neither the top row nor a missing choice (-1) passes this test, so row - 1 is always a valid
    // row.
    if (row > 0)
        swapRows(active, row, row - 1);
}

void TFImportAccessDlg::SB_DownClick() {
    QListWidget* active = ActiveList();
    const int row = importui::chosenRow(active);
    // With three entries the last one is row 2, and 2 < 2 fails, so row + 1 stays inside the list.
    // A missing choice is ruled out first because -1 would pass the second test.
    if (row >= 0 && row < active->count() - 1)
        swapRows(active, row, row + 1);
}

// Empties the list of the active page after a confirmation. Unlike SB_DeleteClick() it does not
// read the columns again, so the removed fields are offered anew at the next read.
void TFImportAccessDlg::SB_ClearClick() {
    if (platform::dialogProvider().question(this, text("IDS_6")) == platform::DialogProvider::Answer::Yes)
        ActiveList()->clear();
}

void TFImportAccessDlg::SB_DeleteClick() {
    QListWidget* active = ActiveList();
    const int row = importui::chosenRow(active);
    if (row < 0) {
        platform::showMessage(text("IDS_5"), platform::MessageKind::Warning);
        return;
    }
    // The field has to leave the list before Do_connection() runs, because that offers only
    // columns found in neither list.
    delete active->takeItem(row);
    Do_connection(); // the field comes back to the fields list
}

void TFImportAccessDlg::SpeedButton2Click() {
    // Both placeholders are filled, which gives a pattern ending in (*.CFI)|*.CFI before it is
    // converted to Qt's form.
    const QString filter = text("IDS_1").replace(QLatin1String("%s"), QLatin1String(".CFI"));
    const QString file = platform::dialogProvider().openFileName(this, QString(), QString(),
                                                                 platform::qtFileDialogFilter(filter));
    if (file.isEmpty() || !FMyFilter)
        return;
    // The file is read into a copy, so that a damaged file leaves the scratch filter as it was.
    TFImportAccess loaded;
    try {
        // Class references are compared by address, so a file of another filter class is refused
        // before its settings are read.
        if (TFileImport::ReadClass(file) != &TFImportAccess::StaticClass()) {
            platform::showMessage(text("IDS_2"), platform::MessageKind::Warning);
            return;
        }
        // Starts from the current settings because a version 1 file stores no computed channels;
        // after loading one, the channels of the scratch filter are still there.
        loaded.Assign(*FMyFilter);
        loaded.LoadFromFile(file);
    } catch (const std::exception&) {
        platform::showMessage(text("IDS_2"), platform::MessageKind::Warning);
        return;
    }
    // Reached only after a complete load. The filter, the controls and the channel list are
    // renewed together so that they agree; entries in the controls that were not yet taken over
    // are replaced.
    FMyFilter->Assign(loaded);
    FillFrom(loaded, loaded.FilterName());
    ShowChannels();
}

// Adds a channel or edits the chosen one, writing to the attached filter as soon as the channel
// dialog is accepted. Cancelling the definition dialog later still drops the change, because the
// attached filter is a scratch copy.
void TFImportAccessDlg::EditChannel(bool isNew) {
    if (!FMyFilter)
        return;
    const int row = importui::chosenRow(ListBox2);
    // ShowChannels() lists the channels in the order of Formulas(), so a row of ListBox2 is also
    // an index into this list.
    const QList<TFormulaChn*> channels = FMyFilter->Formulas();
    if (!isNew && (row < 0 || row >= channels.size()))
        return;
    TF_DlgNewChn dialog(this);
    // Shows the data fields with their numbers, the first as CHN(0). The numbers follow the
    // present order of LB_Dati, which becomes DatiList on OK and so the slot order during an
    // import. Moving or deleting a data field therefore changes the number of the fields it
    // affects, while existing formulas keep their text.
    for (int i = 0; i < LB_Dati->count(); ++i)
        dialog.ListBox1->addItem(QStringLiteral("CHN(%1)=%2").arg(i).arg(LB_Dati->item(i)->text()));
    if (!isNew) {
        dialog.ED_Nome->setText(channels[row]->name());
        dialog.ED_Umis->setText(channels[row]->Umis());
        dialog.ED_Formula->setPlainText(channels[row]->Formula());
    }
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    // A new channel is made only after OK, so Cancel leaves no empty one behind. The pointers in
    // `channels` still hold, as nothing has removed a channel since they were fetched.
    TFormulaChn& channel = isNew ? FMyFilter->AddFormula() : *channels[row];
    channel.setName(dialog.ED_Nome->text());
    channel.setUmis(dialog.ED_Umis->text());
    channel.setFormula(dialog.ED_Formula->toPlainText());
    ShowChannels();
    // Rebuilding the list has dropped the selection. A new channel is appended and so is the last
    // row; an edited one keeps its row.
    ListBox2->setCurrentRow(isNew ? ListBox2->count() - 1 : row);
}

void TFImportAccessDlg::SB_DelChnClick() {
    const int row = importui::chosenRow(ListBox2);
    if (!FMyFilter || row < 0)
        return;
    // The row serves directly as the channel index, which is why the list must be redrawn right
    // after each deletion.
    FMyFilter->DeleteFormula(row);
    ShowChannels();
}

// Rebuilds the list from the attached filter. It has to run after each change to the channels,
// because the edit and delete handlers take a row as a channel index.
void TFImportAccessDlg::ShowChannels() {
    ListBox2->clear();
    if (!FMyFilter)
        return;
    QStringList lines;
    FMyFilter->ItemsToList(lines);
    ListBox2->addItems(lines);
}

// Both accept() and reject() end here, so the query is closed whichever way the dialog is left.
void TFImportAccessDlg::done(int result) {
    Qry_DB.close();
    QDialog::done(result);
}

// Runs the dialog on `scratch`, which must be a copy the caller can throw away: on Cancel the
// plain settings are untouched, but channel edits or an imported filter file may already have
// changed it. Configuration() accordingly ignores its scratch filter when this returns false.
bool EditAccessFilterDefinition(TFImportAccess& scratch) {
    TFImportAccessDlg dialog;
    dialog.FillFrom(scratch, scratch.FilterTitle());
    dialog.SetMyFilter(&scratch);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    // The controls still hold their values after exec() returns, since the dialog object lives
    // until the end of this function.
    dialog.TakeInto(scratch);
    return true;
}
