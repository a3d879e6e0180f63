/*
 * Lets the user switch the group a report query selects by rewriting one string literal in its
 * SQL. The panel has to be set before a query can be found, and the lists are filled from outside
 * through the setters. Picking a list entry and pressing Change both go through chosenQuery, which
 * turns the selected name into the query object of that moment. Change then passes the SQL through
 * ReplaceGroupValue, stores the result in the query, marks the panel's document as changed and
 * posts it a refresh message.
 */
#include "reports/TFDlgChangeSource.h"

#include "documents/DocPanelMessages.h"
#include "documents/TF_VnkDocPanel.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/widgets/MessageSink.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

TFDlgChangeSource::TFDlgChangeSource(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TFDlgChangeSource"));
    // The dialog must be created with new, and a pointer kept elsewhere has to notice the
    // deletion, as a QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    QLabel* queriesLabel = label("LB_Fonti");
    LB_Query = new QListWidget(this);
    LB_Query->setObjectName(QStringLiteral("LB_Query"));
    QLabel* groupsLabel = label("LB_Gruppi");
    CB_Gruppi = new QComboBox(this);
    CB_Gruppi->setObjectName(QStringLiteral("CB_Gruppi"));
    QLabel* testsLabel = label("LB_Prove");
    CB_Prove = new QComboBox(this);
    CB_Prove->setObjectName(QStringLiteral("CB_Prove"));
    QLabel* contentLabel = label("LB_Contenuto");
    ST_Testo = new QLabel(this);
    ST_Testo->setObjectName(QStringLiteral("ST_Testo"));
    ST_Testo->setWordWrap(true);
    // SQL can hold "<" and ">", which automatic format detection might take for markup; plain text
    // shows the statement exactly as stored.
    ST_Testo->setTextFormat(Qt::PlainText);
    ST_Testo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ST_Testo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ST_Testo->setFrameShape(QFrame::StyledPanel);
    ST_Testo->setMinimumHeight(110);
    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Push buttons in a dialog are auto-default unless told otherwise, so without this the Enter
    // key could trigger the change or close the dialog.
    SpeedButton1->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(queriesLabel, 0, 0);
    grid->addWidget(LB_Query, 1, 0, 5, 1);
    grid->addWidget(groupsLabel, 0, 1);
    grid->addWidget(CB_Gruppi, 1, 1);
    grid->addWidget(testsLabel, 2, 1);
    grid->addWidget(CB_Prove, 3, 1);
    grid->addWidget(SpeedButton1, 4, 1);
    grid->addWidget(contentLabel, 6, 0, 1, 2);
    grid->addWidget(ST_Testo, 7, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 8, 0, 1, 2);
    setFixedSize(520, 400);

    // Only a query the user picked counts: the focus alone makes an item current without choosing it.
    connect(LB_Query, &QListWidget::itemSelectionChanged, this, [this] { LB_QueryClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);

    // The widgets are named by now; their object names are the keys of the captions in texts().
    m_texts = new platform::FormTranslation(this, texts());
}

const platform::TranslationTable& TFDlgChangeSource::texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDlgChangeSource"))
            .addCaption(QStringLiteral("TFDlgChangeSource"), QStringLiteral("Modifica fonte dati"),
                        QStringLiteral("Modify data source"))
            .addCaption(QStringLiteral("LB_Fonti"), QStringLiteral("Lista fonti dati:"),
                        QStringLiteral("Data source list:"))
            .addCaption(QStringLiteral("LB_Gruppi"), QStringLiteral("Gruppi disponibili"),
                        QStringLiteral("Groups available"))
            .addCaption(QStringLiteral("LB_Prove"), QStringLiteral("Prove"), QStringLiteral("Tests"))
            .addCaption(QStringLiteral("LB_Contenuto"), QStringLiteral("Contenuto"),
                        QStringLiteral("Content"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral("Cambia"), QStringLiteral("Change"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Occorre selezionare un gruppo di dati!"),
                     QStringLiteral("You must select a data group!"))
            .addText(QStringLiteral("IDS_3"),
                     QStringLiteral("Occorre selezionare la fonte dati da modificare!"),
                     QStringLiteral("You need to select the data source to edit!")));
    return table;
}

// The panel is held in a QPointer, which turns null when the panel is destroyed, so this modeless
// dialog may outlive it. chosenQuery tests for that before each use. Setting a panel does not
// refill the lists.
void TFDlgChangeSource::setPanel(TF_VnkDocPanel* panel) {
    m_panel = panel;
}

TF_VnkDocPanel* TFDlgChangeSource::panel() const {
    return m_panel;
}

// The SQL on show belongs to an entry of the old list, so it is emptied together with the lists.
void TFDlgChangeSource::clearLists() {
    LB_Query->clear();
    CB_Gruppi->clear();
    CB_Prove->clear();
    ST_Testo->clear();
}

void TFDlgChangeSource::addQuery(const QString& name, platform::SqliteQuery*) {
    LB_Query->addItem(name);
}

void TFDlgChangeSource::setGroups(const QStringList& groups) {
    CB_Gruppi->clear();
    CB_Gruppi->addItems(groups);
    // Adding items to an empty combo box selects the first one. Going back to -1 makes the user
    // pick a group, and SpeedButton1Click relies on it to tell that none was picked.
    CB_Gruppi->setCurrentIndex(-1);
}

// The index refers to the entries as passed, and -1 leaves the box without a choice. The test
// chosen here has no part in the SQL change, which uses the group alone.
void TFDlgChangeSource::setTests(const QStringList& entries, int selected, bool enabled) {
    CB_Prove->clear();
    CB_Prove->addItems(entries);
    CB_Prove->setCurrentIndex(selected);
    CB_Prove->setEnabled(enabled);
}

// Returns null when no entry is selected, the panel is gone, its report has no data page, or no
// query there bears the name any more. The name is compared exactly, case included, and the first
// match wins. Callers should use the pointer at once and not store it, since the report can be
// replaced between two clicks.
platform::SqliteQuery* TFDlgChangeSource::chosenQuery() const {
    const QList<QListWidgetItem*> selected = LB_Query->selectedItems();
    const QListWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    if (!item || !m_panel)
        return nullptr;
    platform::DataPage* page = m_panel->frxReport1().dataPage();
    if (!page)
        return nullptr;
    for (platform::ReportComponent* c : page->allObjects())
        if (auto* q = qobject_cast<platform::SqliteQuery*>(c); q && q->name() == item->text())
            return q;
    return nullptr;
}

// Runs on each change of selection; when the lookup finds nothing, the text is emptied so that no
// stale SQL stays on show.
void TFDlgChangeSource::LB_QueryClick() {
    const platform::SqliteQuery* query = chosenQuery();
    ST_Testo->setText(query ? query->sql() : QString());
}

// The look-behind keeps out names that merely end in D.CHN_1, and the look-ahead keeps out longer
// ones such as D.CHN_10. Letter case and blanks around "=" do not matter. For example, "WHERE
// (D.CHN_1 = 'A')" with the group B'2 becomes "WHERE (D.CHN_1 = 'B''2')": everything outside the
// literal keeps its form.
QString TFDlgChangeSource::ReplaceGroupValue(const QString& sql, const QString& group) {
    // D.CHN_1 as a whole name, "=", and a string literal in which '' stands for a quote.
    static const QRegularExpression condition(
        QStringLiteral("(?<![\\w$.\"])D\\.CHN_1(?![\\w$])\\s*=\\s*('(?:[^']|'')*')"),
        QRegularExpression::CaseInsensitiveOption);
    // A single match is taken, so with several such conditions the first one changes and the
    // others stay. Capture 1 is the literal including its quotes.
    const QRegularExpressionMatch m = condition.match(sql);
    if (!m.hasMatch())
        return sql;
    // Quotes inside the value are doubled, as SQL requires; a single one would end the literal
    // early and break the statement.
    QString literal = group;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString result = sql;
    // The captured positions were measured in sql. They fit result because it is still an
    // identical copy at this point.
    result.replace(m.capturedStart(1), m.capturedLength(1), QLatin1Char('\'') + literal + QLatin1Char('\''));
    return result;
}

// The query is checked before the group, so with neither chosen the user is asked for the query
// first. Once chosenQuery has returned a query, m_panel is known to be set, which the lines at the
// end depend on.
void TFDlgChangeSource::SpeedButton1Click() {
    platform::SqliteQuery* query = chosenQuery();
    if (!query) {
        platform::showMessage(m_texts->GetTextOrDefault(QStringLiteral("IDS_3")),
                              platform::MessageKind::Warning);
        return;
    }
    if (CB_Gruppi->currentIndex() < 0) {
        platform::showMessage(m_texts->GetTextOrDefault(QStringLiteral("IDS_2")),
                              platform::MessageKind::Warning);
        return;
    }
    const QString sql = query->sql();
    const QString changed = ReplaceGroupValue(sql, CB_Gruppi->currentText());
    // Equal text means that the SQL has no group condition or already names this group. The
    // document is then not marked as changed and no refresh is requested.
    if (changed == sql)
        return;
    query->setSql(changed);
    ST_Testo->setText(changed);
    // The document now differs from its file.
    m_panel->setischanged(true);
    // The message is posted, not sent, so the panel handles it after this click handler has
    // returned to the event loop. Qt takes ownership of the event and deletes it, hence the plain
    // new.
    QCoreApplication::postEvent(m_panel, new TVnkPanelMessage(WM_REFRESH_MSG, 1));
}
