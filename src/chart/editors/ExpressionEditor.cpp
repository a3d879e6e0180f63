/*
 * Lets the user write an expression in a memo, helped by a tree of names taken from the report.
 * The constructor builds the widgets, then the translations, then the tree, whose headings need
 * those translations. Each insertable tree item carries the exact text to insert, so a double
 * click only copies that text into the memo. ExecuteExpressionEditor wraps the whole run and
 * changes the caller's string only on OK.
 */
#include "chart/editors/ExpressionEditor.h"

#include "chart/editors/EditorSupport.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/widgets/DialogProvider.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    // Registered once, on the first call; later editors share the same table. The caption entries
    // use the object names of the dialog and its buttons, so those names must match the ones set
    // in the constructor.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("ExpressionEditor"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("Dati"), QStringLiteral("Data"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Variabili"), QStringLiteral("Variables"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Variabili di sistema"),
                     QStringLiteral("System variables"))
            .addCaption(QStringLiteral("ExpressionEditor"), QStringLiteral("Editor di espressioni"),
                        QStringLiteral("Expression editor"))
            .addCaption(QStringLiteral("OkB"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("CancelB"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// Keeps the text to insert apart from the text shown. Headings and data set nodes leave this role
// empty, and insertItem relies on that to ignore them.
constexpr int kInsertRole = Qt::UserRole + 1;

QTreeWidgetItem* leaf(QTreeWidgetItem* parent, const QString& text, const QString& insert) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kInsertRole, insert);
    return item;
}

} // namespace

ExpressionEditor::ExpressionEditor(platform::Report* report, QWidget* parent,
                                   const std::optional<QString>& onlyDataSet)
    : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("ExpressionEditor"));
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    ExprMemo = new QPlainTextEdit(split);
    ExprMemo->setObjectName(QStringLiteral("ExprMemo"));
    Datatree = new QTreeWidget(split);
    Datatree->setObjectName(QStringLiteral("Datatree"));
    Datatree->setHeaderHidden(true);
    split->addWidget(ExprMemo);
    split->addWidget(Datatree);
    // Index 1 is the tree, which gets the extra height when the dialog grows.
    split->setStretchFactor(1, 2);
    layout->addWidget(split);
    AddOkCancel(this, layout, QStringLiteral("OkB"), QStringLiteral("CancelB"));
    resize(460, 420);
    // Comes after the named widgets exist and before fillTree, which reads its headings through
    // texts_.
    texts_ = new platform::FormTranslation(this, texts());
    fillTree(onlyDataSet);
    connect(Datatree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { insertItem(item); });
}

QString ExpressionEditor::expression() const {
    return ExprMemo->toPlainText();
}

void ExpressionEditor::setExpression(const QString& text) {
    ExprMemo->setPlainText(text);
    // setPlainText leaves the cursor at the start; moving it to the end makes the first inserted
    // name follow the existing expression.
    ExprMemo->moveCursor(QTextCursor::End);
}

void ExpressionEditor::insertItem(QTreeWidgetItem* item) {
    // A null item and a heading both give an empty string here, so neither changes the memo.
    const QString text = item ? item->data(0, kInsertRole).toString() : QString();
    if (!text.isEmpty())
        ExprMemo->insertPlainText(text);
}

void ExpressionEditor::fillTree(const std::optional<QString>& onlyDataSet) {
    // Added before the other headings, because dataTree() promises the data sets under the first
    // node. The three headings appear even without a report.
    auto* data = new QTreeWidgetItem(Datatree, {texts_->GetTextOrDefault(QStringLiteral("IDS_0"))});
    if (report_) {
        for (platform::ReportDataSet* ds : report_->dataSets()) {
            const QString alias = report_->GetAlias(ds);
            // An unset `onlyDataSet` lets each data set through, whereas a set one must match the
            // alias, ignoring case.
            if (onlyDataSet && alias.compare(*onlyDataSet, Qt::CaseInsensitive) != 0)
                continue;
            auto* node = new QTreeWidgetItem(data, {alias});
            QStringList fields;
            // The node already exists at this point, so a data set whose field list raises an
            // error still shows its alias, and the loop goes on to the next one.
            try {
                fields = ds->GetFieldList();
            } catch (const std::exception&) {
                // A data set that cannot describe itself is offered without fields.
            }
            // Field f = Total of alias Sales inserts [Sales."Total"]. Passing both parts in one
            // arg() call keeps a percent sign in the alias from being taken as a placeholder.
            for (const QString& f : fields)
                leaf(node, f, QStringLiteral("[%1.\"%2\"]").arg(alias, f));
        }
    }
    data->setExpanded(true);
    auto* vars = new QTreeWidgetItem(Datatree, {texts_->GetTextOrDefault(QStringLiteral("IDS_1"))});
    if (report_)
        for (const QString& line : report_->variables()) {
            // Only the part before the first '=' is the name: "Rate=5" offers Rate and inserts
            // [Rate]. A line without '=' counts whole, and one with nothing before it is skipped.
            const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (!name.isEmpty())
                leaf(vars, name, QLatin1Char('[') + name + QLatin1Char(']'));
        }
    auto* system = new QTreeWidgetItem(Datatree, {texts_->GetTextOrDefault(QStringLiteral("IDS_2"))});
    // A fixed list that does not depend on the report; '#' is part of the name and is inserted
    // with it, as in [Page#].
    for (const char* name : {"Date", "Time", "Page#", "TotalPages#", "Line#"})
        leaf(system, QString::fromLatin1(name), QStringLiteral("[%1]").arg(QString::fromLatin1(name)));
}

bool ExecuteExpressionEditor(QWidget* owner, platform::Report* report, QString& expression,
                             const std::optional<QString>& onlyDataSet) {
    ExpressionEditor editor(report, owner, onlyDataSet);
    editor.setExpression(expression);
    // Cancelling returns before the assignment, so the caller's expression stays as it was.
    if (platform::dialogProvider().exec(&editor) != QDialog::Accepted)
        return false;
    expression = editor.expression();
    return true;
}
