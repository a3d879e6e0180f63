#pragma once

#include "documents/DocPanelWindows.h"
#include "platform/report/model/Report.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QWidget;

namespace platform {
class FormTranslation;
class ReportDesigner;
class TranslationTable;
} // namespace platform

// The designer window of a report section: the report designer inside the window, the program's
// own tool bar ("Orvalind_Bar"), the display-format panel and the four layout buttons of the
// alignment bar, the window's menu bound to the designer's actions, OK and Cancel.
//
// The window edits its own report (frxReport1): the caller copies its report in before showing
// the window and takes it back after OK. Closing any other way asks IDS_1 and leaves the caller's
// report alone.
class TFVNKDesigner : public QDialog, public TVnkDesignerWindow {
    Q_OBJECT
public:
    explicit TFVNKDesigner(QWidget* owner = nullptr);
    ~TFVNKDesigner() override;

    static const platform::TranslationTable& texts();

    // TVnkDesignerWindow
    QDialog* dialog() override { return this; }
    void Initialize(TDBMaster& aDBM, bool AExpertVersion) override;
    void setDefaultConnection(platform::SqliteConnection& connection) override;
    platform::Report& designedReport() override;
    void Show_Hidden_Pages() override;

    // Starts the designer on frxReport1 (done when the window is shown; again after the report
    // was replaced through designedReport()).
    void startDesigner();

    platform::ReportDesigner* designer() const { return m_designer; }
    QMenuBar* mainMenu() const { return MainMenu1; }
    // A menu entry of the window by its object name ("File_Open", "Edit_Undo", ...).
    QAction* menuAction(const QString& name) const;
    bool expertVersion() const { return Expert_Version; }
    TDBMaster* dbMaster() const { return DBM; }
    QString text(const QString& id) const;

    platform::Report frxReport1;

    // The controls the data, format and layout tools use (their handlers come with those tools).
    QToolBar* orvalindBar() const { return m_orvalindBar; }
    QWidget* DecFrmt = nullptr;
    QComboBox* VNK_Frmt_Kind = nullptr;
    QComboBox* VNK_Frmt_Numeric = nullptr;
    QAction* VNK_Bands_Generator = nullptr;
    QAction* VNK_Query_Generator = nullptr;
    QAction* VNK_DataSRC_Changer = nullptr;
    QAction* VNK_Affianca_L = nullptr;
    QAction* VNK_Affianca_R = nullptr;
    QAction* VNK_Reform = nullptr;
    QAction* VNK_SmartResize = nullptr;

    void done(int result) override;

signals:
    // After the program's tools were added to the designer (each start of the designer).
    void designerCustomized(TFVNKDesigner* window);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CustomizeDesignerForm();
    void CreateDesignerTools();
    void LinkMenuActions();
    void buildMenu();
    void applySettingsFile();

    TDBMaster* DBM = nullptr;
    bool Expert_Version = false;
    bool ischanged = false;
    bool m_started = false;
    bool m_toolsCreated = false;
    platform::ReportDesigner* m_designer = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QWidget* pnl1 = nullptr;
    QWidget* pnl2 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QToolBar* m_orvalindBar = nullptr;
    platform::FormTranslation* m_texts = nullptr;
};

// Installs the designer window's factory for the document panel (start-up call list).
void RegisterVnkDesigner();
