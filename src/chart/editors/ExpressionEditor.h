#pragma once

// The expression editor of the chart's dialogs: a memo for the expression and a tree of what an
// expression of the report may name (data sets with their fields, report variables, system
// variables); a double click on a leaf inserts it at the cursor. It takes its report explicitly,
// so it works with no designer around; without a report the tree offers only system variables.

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class FormTranslation;
class Report;
} // namespace platform

class ExpressionEditor : public QDialog {
    Q_OBJECT
public:
    // `onlyDataSet`: nothing offers every data set of the report; a name offers only the data set
    // of that alias (an empty name: none).
    ExpressionEditor(platform::Report* report, QWidget* parent = nullptr,
                     const std::optional<QString>& onlyDataSet = std::nullopt);

    QString expression() const;
    void setExpression(const QString& text);

    // The tree's first node holds the data sets, one child per data set.
    QTreeWidget* dataTree() const { return Datatree; }
    // Inserts the text of a leaf at the cursor.
    void insertItem(QTreeWidgetItem* item);

private:
    void fillTree(const std::optional<QString>& onlyDataSet);

    platform::FormTranslation* texts_ = nullptr;
    platform::Report* report_ = nullptr;
    QPlainTextEdit* ExprMemo = nullptr;
    QTreeWidget* Datatree = nullptr;
};

// Runs the editor through the dialog provider on `expression`; on OK stores the memo's text in it
// and returns true.
bool ExecuteExpressionEditor(QWidget* owner, platform::Report* report, QString& expression,
                             const std::optional<QString>& onlyDataSet = std::nullopt);
