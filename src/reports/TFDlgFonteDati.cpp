/*
 * Collects the name and the filter of a new data source. setDBM has to run before the dialog is
 * used: it takes the channels from the first test and fills the channel, test and type boxes,
 * while GroupList is left for the caller to fill. The simple page filters by one group and, with
 * several tests, by one test; the advanced page gathers free text in Query_Memo, to which
 * addCondition adds what BuildCondition returns. Get_Filter reads the page in front, so the
 * current tab index is part of the result. accept checks the name alone, not the filter.
 */
#include "reports/TFDlgFonteDati.h"

#include "documents/TDBMaster.h"
#include "documents/TextUtils.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/MessageSink.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// By ComboFunc's index.
const char* const kOperators[] = {"=", ">", "<", ">=", "<=", "<>", " LIKE "};
// Index of LIKE in kOperators and also the upper bound of BuildCondition's range check, so LIKE
// has to stay last. A new operator goes before it, with this value raised and the items of
// ComboFunc kept in the same order.
constexpr int kLike = 6;

// Makes an SQL string literal: B'2 becomes 'B''2'. An empty value gives two quotes, the empty
// string.
QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The label starts without text; its object name is the key under which texts() holds the caption.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TFDlgFonteDati::TFDlgFonteDati(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDlgFonteDati"));
    auto* nameLabel = label(this, "Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    nameLabel->setBuddy(Edit1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // With the tabs hidden, the page changes only through code: the two page buttons and setDBM.
    // Index 0 is the simple page and 1 the advanced one, so the order of the addTab calls must not
    // change; Get_Filter tests for 1.
    PageControl1->tabBar()->hide();

    // Simple page.
    auto* simple = new QWidget;
    simple->setObjectName(QStringLiteral("TabSheet1"));
    GroupList = new QComboBox(simple);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    TestList = new QComboBox(simple);
    TestList->setObjectName(QStringLiteral("TestList"));
    SpeedButton1 = new QToolButton(simple);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setVisible(false); // the advanced page is for those who know where it is
    auto* simpleLayout = new QFormLayout(simple);
    simpleLayout->addRow(label(simple, "Label2"), GroupList);
    simpleLayout->addRow(label(simple, "Label3"), TestList);
    simpleLayout->addRow(SpeedButton1);
    PageControl1->addTab(simple, QString());

    // Advanced page.
    auto* advanced = new QWidget;
    advanced->setObjectName(QStringLiteral("TabSheet2"));
    SpeedButton2 = new QToolButton(advanced);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    LabelProve = label(advanced, "Label4");
    ListProve = new QListWidget(advanced);
    ListProve->setObjectName(QStringLiteral("ListProve"));
    Listgruppi = new QListWidget(advanced);
    Listgruppi->setObjectName(QStringLiteral("Listgruppi"));
    ComboCHN = new QComboBox(advanced);
    ComboCHN->setObjectName(QStringLiteral("ComboCHN"));
    ComboFunc = new QComboBox(advanced);
    ComboFunc->setObjectName(QStringLiteral("ComboFunc"));
    for (const char* op : {"=", ">", "<", ">=", "<=", "<>", "LIKE"})
        ComboFunc->addItem(QLatin1String(op));
    // No operator is preselected, which lets addCondition notice that the user has not chosen one.
    ComboFunc->setCurrentIndex(-1);
    Combo_Tipo = new QComboBox(advanced);
    Combo_Tipo->setObjectName(QStringLiteral("Combo_Tipo"));
    // The two blank items hold the places that setDBM later labels through setItemText. Their
    // order carries meaning: addCondition treats index 1 as numeric.
    Combo_Tipo->addItems({QString(), QString()}); // captions from the translation
    EdValue = new QLineEdit(advanced);
    EdValue->setObjectName(QStringLiteral("EdValue"));
    SpeedButton5 = new QToolButton(advanced);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setText(QStringLiteral("+"));
    SpeedButton3 = new QToolButton(advanced);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("X"));
    Query_Memo = new QPlainTextEdit(advanced);
    Query_Memo->setObjectName(QStringLiteral("Query_Memo"));
    Query_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* adv = new QGridLayout(advanced);
    adv->addWidget(SpeedButton2, 0, 0);
    adv->addWidget(LabelProve, 1, 0);
    adv->addWidget(label(advanced, "Label5"), 1, 1);
    adv->addWidget(ListProve, 2, 0);
    adv->addWidget(Listgruppi, 2, 1);
    auto* row = new QHBoxLayout;
    // The first pair is spelled out, with its cast to QWidget*, because it fixes the element type
    // of the list; the braced pairs after it are converted to that type.
    for (auto [name, w] : {std::pair{"Label6", static_cast<QWidget*>(ComboCHN)},
                           {"Label7", ComboFunc},
                           {"Label8", Combo_Tipo},
                           {"Label9", EdValue}}) {
        auto* col = new QVBoxLayout;
        col->addWidget(label(advanced, name));
        col->addWidget(w);
        // The channel column gets twice the stretch of the others, since its entries show a number
        // and a name.
        row->addLayout(col, w == ComboCHN ? 2 : 1);
    }
    row->addWidget(SpeedButton5, 0, Qt::AlignBottom);
    row->addWidget(SpeedButton3, 0, Qt::AlignBottom);
    adv->addLayout(row, 3, 0, 1, 2);
    adv->addWidget(Query_Memo, 4, 0, 1, 2);
    PageControl1->addTab(advanced, QString());

    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(Edit1);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(BitBtn2, &QPushButton::clicked, this, &TFDlgFonteDati::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { PageControl1->setCurrentIndex(1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    connect(SpeedButton3, &QToolButton::clicked, Query_Memo, &QPlainTextEdit::clear);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFDlgFonteDati::addCondition);
    // Choosing a group or a test proposes the group as the name of the data source. The signal
    // also comes when code changes the index, so setDBM blocks it while it refills TestList.
    connect(GroupList, &QComboBox::currentIndexChanged, this, &TFDlgFonteDati::copyGroupToName);
    connect(TestList, &QComboBox::currentIndexChanged, this, &TFDlgFonteDati::copyGroupToName);
    // Double-clicking a test or a group puts its text into the value box, replacing what was
    // there; the condition itself is added only by SpeedButton5.
    auto toValue = [this](QListWidgetItem* item) { EdValue->setText(item->text()); };
    connect(Listgruppi, &QListWidget::itemDoubleClicked, this, toValue);
    connect(ListProve, &QListWidget::itemDoubleClicked, this, toValue);

    // Has to follow the creation of all named widgets, and text() cannot be called before it, as
    // it reads from m_texts.
    m_texts = new platform::FormTranslation(this, texts());
    Combo_Tipo->setCurrentIndex(0);
}

const platform::TranslationTable& TFDlgFonteDati::texts() {
    using platform::TranslationTable;
    // The entries of the type box are texts, not captions, because they are items inside a widget;
    // setDBM puts them in place. SpeedButton3 shows a fixed "X", so its translation goes to the
    // tool tip.
    static const auto& table = platform::RegisterTranslationTable(
        TranslationTable(QStringLiteral("TFDlgFonteDati"))
            .addCaption(QStringLiteral("TFDlgFonteDati"), QStringLiteral("Genera fonte dati"),
                        QStringLiteral("Generate source data"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Nome fonte dati"),
                        QStringLiteral("Source data title"))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("Annulla"), QStringLiteral("Cancel"))
            .addCaption(QStringLiteral("Label2"), QStringLiteral("Gruppi"), QStringLiteral("Groups"))
            .addCaption(QStringLiteral("Label3"), QStringLiteral("Prove"), QStringLiteral("Tests"))
            .addCaption(QStringLiteral("TabSheet1"), QStringLiteral("Semplice"), QStringLiteral("Simple"))
            .addCaption(QStringLiteral("TabSheet2"), QStringLiteral("Avanzato"), QStringLiteral("Advanced"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral(">>Avanzato"),
                        QStringLiteral(">>Advanced"))
            .addCaption(QStringLiteral("SpeedButton2"), QStringLiteral("<<Semplice"),
                        QStringLiteral("<<Simple"))
            .addCaption(QStringLiteral("Label4"), QStringLiteral("Lista prove"), QStringLiteral("Tests list"))
            .addCaption(QStringLiteral("Label5"), QStringLiteral("Lista gruppi"),
                        QStringLiteral("Groups list"))
            .addCaption(QStringLiteral("Label6"), QStringLiteral("Canale"), QStringLiteral("Channel"))
            .addCaption(QStringLiteral("Label7"), QStringLiteral("Filtro"), QStringLiteral("Filter"))
            .addCaption(QStringLiteral("Label8"), QStringLiteral("Tipo"), QStringLiteral("Type"))
            .addCaption(QStringLiteral("Label9"), QStringLiteral("Valore"), QStringLiteral("Value"))
            .addCaption(QStringLiteral("SpeedButton3"), QStringLiteral("Cancella tutto"),
                        QStringLiteral("Delete all"), "toolTip")
            .addText(QStringLiteral("IDS_0"), QStringLiteral("--- Tutti ---"), QStringLiteral("--- All ---"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Inserire un nome valido per la fonte dati!"),
                     QStringLiteral("Enter a valid name for the data source!"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Occorre selezionatore un tipo di dato!"),
                     QStringLiteral("You must select a data type!"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Occorre selezionatore un operatore valido!"),
                     QStringLiteral("Select a valid operator please!"))
            .addText(QStringLiteral("IDS_4"), QStringLiteral("Occorre selezionatore un canale!"),
                     QStringLiteral(" Select a channel please!"))
            .addText(QStringLiteral("IDS_5"), QStringLiteral("Il valore non è un numero!"),
                     QStringLiteral("The value is not a number!"))
            .addText(QStringLiteral("TIPO_0"), QStringLiteral("Stringa"), QStringLiteral("String"))
            .addText(QStringLiteral("TIPO_1"), QStringLiteral("Numerico"), QStringLiteral("Numeric")));
    return table;
}

QString TFDlgFonteDati::text(const QString& id) const {
    return m_texts->GetTextOrDefault(id);
}

// Can be called again for another data base: it returns to the simple page and rebuilds the lists,
// but leaves Edit1, GroupList and Query_Memo as they are. A null dbm gives empty channel, test and
// group lists. The channels and the groups of the advanced page come from the first test alone.
void TFDlgFonteDati::setDBM(TDBMaster* dbm) {
    m_dbm = dbm;
    PageControl1->setCurrentIndex(0);
    Combo_Tipo->setItemText(0, text(QStringLiteral("TIPO_0")));
    Combo_Tipo->setItemText(1, text(QStringLiteral("TIPO_1")));
    const TFileProp* first = dbm ? dbm->GetTestFile(0) : nullptr;
    m_channelList = first ? first->CHNList() : QStringList();
    ComboCHN->clear();
    // Each channel gets an entry, in list order, so the row in ComboCHN equals the channel number.
    // addCondition passes that row on as the number in CHN_n; sorting or skipping entries here
    // would make conditions name the wrong channel.
    for (int i = 0; i < m_channelList.size(); ++i)
        ComboCHN->addItem(QString::number(i) + QLatin1Char('=') + PairValue(m_channelList[i]));
    ComboCHN->setCurrentIndex(-1);
    QStringList tests;
    for (int i = 0; dbm && i < dbm->Count(); ++i)
        tests << dbm->GetTestFile(i)->filename();
    ListProve->clear();
    ListProve->addItems(tests);
    {
        // Without the blocker, refilling the box would fire currentIndexChanged, and
        // copyGroupToName could put a group into a still empty name field before the user has
        // chosen anything.
        const QSignalBlocker block(TestList);
        TestList->clear();
        TestList->addItems(tests);
        // Get_Filter relies on this flag to know whether TestList begins with the "all" entry.
        // With three tests the box has four rows, and row 2 stands for test 1; with a single test
        // there is no extra row and the filter names no test.
        m_severalTests = tests.size() > 1;
        if (m_severalTests) {
            TestList->insertItem(0, text(QStringLiteral("IDS_0")));
            TestList->setCurrentIndex(1); // the first test; an entry's index - 1 is the test
        }
    }
    // With one test there is nothing to choose between, so the list and its label disappear and
    // the test box is disabled.
    ListProve->setVisible(m_severalTests);
    LabelProve->setVisible(m_severalTests);
    TestList->setEnabled(m_severalTests);
    Listgruppi->clear();
    if (first)
        Listgruppi->addItems(first->ListTipi());
}

// Fills the name only while it is empty, so a name the user typed is never overwritten. The first
// proposal also stays: after picking group A and then B, the name is still A until the field is
// emptied.
void TFDlgFonteDati::copyGroupToName() {
    if (Edit1->text().isEmpty())
        Edit1->setText(GroupList->currentText());
}

// Writes one bracketed condition to *condition, which must not be null, and leaves it untouched
// when it returns false. Channel 1, operator 6 and the string "ab" give "(CHN_1 LIKE 'ab%')". The
// operator and the value go into the pattern in one arg call, so a "%2" inside the value is not
// taken for a placeholder.
bool TFDlgFonteDati::BuildCondition(int channel, int operatorIndex, bool numeric, const QString& value,
                                    QString* condition) {
    if (operatorIndex < 0 || operatorIndex > kLike)
        return false;
    QString op = QLatin1String(kOperators[operatorIndex]);
    QString v;
    if (numeric) {
        // A pattern makes no sense for a number, so LIKE turns into a plain comparison for
        // equality.
        if (operatorIndex == kLike)
            op = QStringLiteral("=");
        double d = 0;
        // Blanks around the number are accepted. Infinity and NaN are refused even if the parser
        // takes them, as they have no form as a plain SQL number.
        if (!platform::TryStrToFloat(value.trimmed(), d) || !std::isfinite(d))
            return false;
        // The number is written anew from the parsed value, so the text the user typed never
        // reaches the SQL in numeric mode.
        v = platform::FloatToStrC(d);
    } else {
        v = value;
        // Without a wildcard of the user's own, LIKE means "begins with". A value such as "%ab"
        // already says where the wildcard goes and stays as typed.
        if (operatorIndex == kLike && !v.contains(QLatin1Char('%')))
            v += QLatin1Char('%');
        // Quoting comes last, so that the added "%" lies inside the literal.
        v = quoted(v);
    }
    *condition = QStringLiteral("(CHN_%1%2%3)").arg(channel).arg(op, v);
    return true;
}

// Asks for the channel, then the operator, then the type, and stops at the first one lacking, with
// its own message. The memo is not touched until the condition has been built.
void TFDlgFonteDati::addCondition() {
    if (ComboCHN->currentIndex() < 0) {
        platform::showMessage(text(QStringLiteral("IDS_4")));
        return;
    }
    if (ComboFunc->currentIndex() < 0) {
        platform::showMessage(text(QStringLiteral("IDS_3")));
        return;
    }
    if (Combo_Tipo->currentIndex() < 0) {
        platform::showMessage(text(QStringLiteral("IDS_2")));
        return;
    }
    QString condition;
    // The operator index is within range by now, so a failure can only come from a value that is
    // not a number; that is why the message says so.
    if (!BuildCondition(ComboCHN->currentIndex(), ComboFunc->currentIndex(), Combo_Tipo->currentIndex() == 1,
                        EdValue->text(), &condition)) {
        platform::showMessage(text(QStringLiteral("IDS_5")));
        return;
    }
    // Each condition starts a line of its own; the user writes AND or OR between them.
    QString memo = Query_Memo->toPlainText();
    // Without a line break lastIndexOf gives -1, and mid(0) then takes the whole memo as the last
    // line. An empty memo, or one that ends in a break, has an empty last line and gets no further
    // break.
    const qsizetype lastBreak = memo.lastIndexOf(QLatin1Char('\n'));
    const QString lastLine = memo.mid(lastBreak + 1);
    if (!lastLine.isEmpty())
        memo += QLatin1Char('\n');
    // setPlainText replaces the whole document and puts the cursor back at the start, so the
    // cursor is moved to the end, where the user goes on typing.
    Query_Memo->setPlainText(memo + condition);
    Query_Memo->moveCursor(QTextCursor::End);
}

// Has no side effects. If the first two channels are named CHN_0 and CHN_1, the third row of
// TestList with group A gives "((D.CHN_0=1) AND (D.CHN_1='A'))", and the "all" row gives
// "((D.CHN_1='A'))". TFDlgChangeSource::ReplaceGroupValue looks for exactly the form
// D.CHN_1='...', so a change to the way the group is written here must be matched there.
QString TFDlgFonteDati::Get_Filter() const {
    if (PageControl1->currentIndex() == 1) {
        const QString memo = Query_Memo->toPlainText();
        // An empty memo means no filter, for which SourceQuerySql leaves out the WHERE.
        if (memo.isEmpty())
            return QString();
        QString out;
        // The memo's line breaks become CR LF, and the last line gets one too: "a\nb" turns into
        // "a\r\nb\r\n".
        for (const QString& line : memo.split(QLatin1Char('\n')))
            out += line + QStringLiteral("\r\n");
        return out;
    }
    QString filter = QStringLiteral("(");
    // Row 0 is the "all" entry and adds no condition, hence the test for at least 1 and the
    // subtraction that turns a row into a test number.
    const int test = TestList->currentIndex();
    if (m_severalTests && test >= 1 && !m_channelList.isEmpty())
        filter += QStringLiteral("(D.%1=%2) AND ").arg(PairName(m_channelList[0])).arg(test - 1);
    // The group column is the second channel of the first test; CHN_1 stands in when the list is
    // shorter.
    const QString groupColumn =
        m_channelList.size() > 1 ? PairName(m_channelList[1]) : QStringLiteral("CHN_1");
    // When no group is selected the filter is still built and compares the column with the empty
    // string; it does not select all groups.
    const QString group = GroupList->currentIndex() >= 0 ? GroupList->currentText() : QString();
    filter += QStringLiteral("(D.%1=%2)").arg(groupColumn, quoted(group));
    return filter + QLatin1Char(')');
}

// Overrides the QDialog method, so OK cannot close the dialog without a name. The check is made on
// the sanitized text, because a name can lose characters there and end up blank.
void TFDlgFonteDati::accept() {
    const QString name = SanitizeIdentifier(Edit1->text());
    if (name.trimmed().isEmpty()) {
        platform::showMessage(text(QStringLiteral("IDS_1")));
        return;
    }
    // The sanitized name goes back into the field, so a caller that reads Edit1 after acceptance
    // gets the form that passed the check.
    Edit1->setText(name);
    QDialog::accept();
}
