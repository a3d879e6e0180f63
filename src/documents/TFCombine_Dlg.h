#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

// The choice of sections to combine: a check list of the section titles and two options. The
// document window fills and reads it. "Delete combined sections" (CheckBox1) is offered but not acted
// on by the document window.
class TFCombine_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TFCombine_Dlg(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    QListWidget* CheckListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CB_SoloVisible = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Fills the list, every entry unchecked.
    void setSections(const QStringList& titles);
    void setChecked(int index, bool checked);
    // The checked entries, in list order.
    QList<int> checkedSections() const;

private:
    platform::FormTranslation* m_texts = nullptr;
};
