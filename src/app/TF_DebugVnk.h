#pragma once

// The debug window: a child window of the main window that drives the functions exported to host
// programs from inside the program, as a host would. Its bottom strip holds the open button, the
// list of the configurations of "Varnok/Configurations" and the list's refresh button; the rest of
// the window (Pnl_Vnk) hosts the panel.
//
// The open button makes the panel on first use (VNK_Create_Panel on Pnl_Vnk); then, when a
// configuration is selected, it asks for one test file and opens the panel on it with that
// configuration (VNK_Init). Each further use opens the same panel again.

#include <QMdiSubWindow>

class QComboBox;
class QLabel;
class QMdiArea;
class QToolButton;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TF_DebugVnk : public QMdiSubWindow {
    Q_OBJECT
public:
    // With a QMdiArea as parent the window adds itself to it. Freed when it is closed.
    explicit TF_DebugVnk(QMdiArea* area = nullptr);

    static const platform::TranslationTable& texts();

    // Empties the configuration list and fills it with the names of the ".CFG" files of
    // "Varnok/Configurations".
    void RefreshConfigurations();
    void SB_VnkClick();

    QWidget* Pnl_Vnk;
    QToolButton* SB_Vnk;
    QLabel* Label1;
    QComboBox* CB_VnkCfglist;
    QToolButton* SpeedButton16;
    void* VnkDoc = nullptr; // the panel, once made

private:
    platform::FormTranslation* m_texts;
};
