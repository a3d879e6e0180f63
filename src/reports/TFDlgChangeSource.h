#pragma once

#include "documents/DocPanelWindows.h"

#include <QDialog>
#include <QPointer>

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The change-data-source dialog: the queries of the panel's report, the groups of its first test,
// and "Change", which puts the chosen group into the group condition of the chosen query's SQL and
// asks the panel to store and prepare its report again. The list keeps query names only: each use
// looks the query up in the panel's current report, which the panel may have replaced meanwhile.
// Modeless and fixed in size; it frees itself when closed.
class TFDlgChangeSource : public QDialog, public TVnkChangeSourceDialog {
    Q_OBJECT
public:
    explicit TFDlgChangeSource(QWidget* owner = nullptr);

    QWidget* widget() override { return this; }
    void setPanel(TF_VnkDocPanel* panel) override;
    TF_VnkDocPanel* panel() const override;
    void setDBM(TDBMaster* dbm) override { DBM = dbm; }
    void clearLists() override;
    void addQuery(const QString& name, platform::SqliteQuery* query) override;
    void setGroups(const QStringList& groups) override;
    void setTests(const QStringList& entries, int selected, bool enabled) override;

    // The SQL with the value of its group condition (D.CHN_1 = 'literal') replaced by `group`; the
    // SQL unchanged when it has no such condition.
    static QString ReplaceGroupValue(const QString& sql, const QString& group);

    void LB_QueryClick();
    void SpeedButton1Click();

    static const platform::TranslationTable& texts();

    TDBMaster* DBM = nullptr;
    QListWidget* LB_Query;
    QComboBox* CB_Gruppi;
    QComboBox* CB_Prove;
    QLabel* ST_Testo;
    QPushButton* SpeedButton1;
    QPushButton* BitBtn1;

private:
    platform::SqliteQuery* chosenQuery() const;

    QPointer<TF_VnkDocPanel> m_panel;
    platform::FormTranslation* m_texts;
};
