#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBMaster;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

// The data-source filter dialog: the name of a new data source and the SQL filter that selects its
// rows from the staged samples (table Data). The simple page filters by test and group value; the
// advanced page, reached by a button the form hides, collects conditions on channel columns that
// the user joins with AND or OR in its memo.
//
// The caller fills GroupList, sets the data base (setDBM fills the test and channel lists), runs
// the dialog and after OK reads Edit1's text and Get_Filter().
class TFDlgFonteDati : public QDialog {
    Q_OBJECT
public:
    explicit TFDlgFonteDati(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();
    platform::FormTranslation* translation() const { return m_texts; }

    // Fills the channel and test lists from the staged tests; shows the simple page.
    void setDBM(TDBMaster* dbm);
    TDBMaster* DBM() const { return m_dbm; }

    // The filter of the page shown: the advanced memo's lines, each ended by a line break, or the
    // simple page's test and group condition.
    QString Get_Filter() const;

    // One condition of the advanced page: "(CHN_k op value)". A string value is quoted with its
    // quotes doubled (LIKE without '%' gets one appended); a numeric value, read in the user's
    // number format, is written with a period, LIKE becoming '='. False (and no text) when the
    // numeric value is not a number.
    static bool BuildCondition(int channel, int operatorIndex, bool numeric, const QString& value,
                               QString* condition);

    QLineEdit* Edit1;
    QPushButton* BitBtn2; // OK
    QPushButton* BitBtn1; // Cancel
    QTabWidget* PageControl1;
    QComboBox* GroupList;
    QComboBox* TestList;
    QToolButton* SpeedButton1; // to the advanced page
    QToolButton* SpeedButton2; // back to the simple page
    QLabel* LabelProve;
    QListWidget* ListProve;
    QListWidget* Listgruppi;
    QComboBox* ComboCHN;
    QComboBox* ComboFunc;
    QComboBox* Combo_Tipo;
    QLineEdit* EdValue;
    QToolButton* SpeedButton5; // adds a condition
    QToolButton* SpeedButton3; // deletes the whole filter
    QPlainTextEdit* Query_Memo;

public slots:
    void accept() override;

private:
    void addCondition();
    void copyGroupToName();
    QString text(const QString& id) const;

    TDBMaster* m_dbm = nullptr;
    bool m_severalTests = false;
    QStringList m_channelList; // the first test's channel aliases
    platform::FormTranslation* m_texts;
};
