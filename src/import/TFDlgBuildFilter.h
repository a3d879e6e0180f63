#pragma once

// The filter-type dialog: the user picks the kind of import filter to create. Its list holds the
// name of every registered filter class, in registry order, so the chosen position is the class's
// position in ImportFilterClasses(). OK with nothing chosen does not close the dialog.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFDlgBuildFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFDlgBuildFilter(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    // The chosen position, -1 when none.
    int chosenIndex() const;

    QLabel* Label1;
    QComboBox* CB_TipoFiltro;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

private:
    void BitBtn1Click();

    platform::FormTranslation* m_texts;
};

// Runs the dialog through the dialog provider: the registry position of the chosen filter type, or
// -1 when the user cancelled.
int ChooseImportFilterType(QWidget* parent);
