#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

// The change of data source: the data set the selected objects read from (cbb_Old) and the one they
// should read from (cbb_New). Each entry carries its data set (Qt::UserRole, a QObject pointer).
class TFDlgChangeDatasrc : public QDialog {
    Q_OBJECT
public:
    explicit TFDlgChangeDatasrc(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    QComboBox* cbb_New;
    QComboBox* cbb_Old;
    QPushButton* btn1; // OK
    QPushButton* btn2; // Cancel

private:
    platform::FormTranslation* m_texts;
};
