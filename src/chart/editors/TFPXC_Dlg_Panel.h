#pragma once

// The panel dialog: edits a text panel of the chart in place (text, alignments, font, and pen and
// fill through their own dialogs); any close but OK restores the panel from the copy taken when
// the dialog was set up.

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class TPXCPanel;

namespace platform {
class FormTranslation;
}

class TFPXC_Dlg_Panel : public QDialog {
    Q_OBJECT
public:
    explicit TFPXC_Dlg_Panel(QWidget* parent = nullptr);
    ~TFPXC_Dlg_Panel() override;

    TPXCPanel* ThePanel = nullptr;
    std::function<void()> OnChange;

    void SetupData();
    void Finish(bool ok);

    // Finishes the edit like the close it is.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed();
    void editFont();

    platform::FormTranslation* texts_ = nullptr;
    std::unique_ptr<TPXCPanel> backup_;
    bool setUp_ = false;
    bool finished_ = false;
    bool loading_ = false;
    QLineEdit* Edit1 = nullptr;
    QButtonGroup* RG_Halign = nullptr;
    QButtonGroup* RG_Valign = nullptr;
};

// Runs the panel dialog on `panel` through the dialog provider; true when it closed with OK.
bool ExecutePanelDialog(QWidget* owner, TPXCPanel& panel, const std::function<void()>& changed = {});
