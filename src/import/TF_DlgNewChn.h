#pragma once

// The channel dialog: name, unit and formula of one computed channel of the Access filter, with the
// list of data fields as "CHN(i)=field" lines as a reminder of the index each field has in CHN.
// The definition dialog fills and reads it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TF_DlgNewChn : public QDialog {
    Q_OBJECT
public:
    explicit TF_DlgNewChn(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    QLabel* LabelNome;
    QLineEdit* ED_Nome;
    QLabel* LabelUmis;
    QLineEdit* ED_Umis;
    QLabel* LabelFormula;
    QPlainTextEdit* ED_Formula;
    QLabel* LabelCanali;
    QListWidget* ListBox1;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

private:
    platform::FormTranslation* m_texts;
};
