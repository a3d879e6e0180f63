#pragma once

// The stroke dialog: edits a chart pen in place. Style, end style, colour and visibility are
// written into the pen as soon as they change; the width (`Dimension`) is read from its box when
// the dialog closes with OK. Any other close restores the pen from the copy taken when the dialog
// was set up.

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class TPXCPen;

namespace platform {
class ColorButton;
class FormTranslation;
} // namespace platform

class TFPX_Dlg_Pen : public QDialog {
    Q_OBJECT
public:
    explicit TFPX_Dlg_Pen(QWidget* parent = nullptr);
    ~TFPX_Dlg_Pen() override;

    // The pen edited (not owned). Set it before SetupData.
    TPXCPen* ThePen = nullptr;
    // Called after every change written into the pen (also after a restore).
    std::function<void()> OnChange;

    // Takes the backup copy and shows the pen's values; runs on the first show when nobody
    // called it.
    void SetupData();
    // Ends the edit: with `ok` the width is read from its box, otherwise the pen is restored.
    void Finish(bool ok);

    // Finishes the edit like the close it is.
    void done(int result) override;

    // The widths offered in the width box, in the user's number format.
    static QStringList WidthChoices();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed();

    platform::FormTranslation* texts_ = nullptr;
    std::unique_ptr<TPXCPen> backup_;
    bool setUp_ = false;
    bool finished_ = false;
    bool loading_ = false;
    QComboBox* CBStyle = nullptr;
    QComboBox* CB_Dim = nullptr;
    QComboBox* CBEndStyle = nullptr;
    platform::ColorButton* BColor = nullptr;
    QCheckBox* CBVisible = nullptr;
    QSpinBox* SEWidth = nullptr;
};

// Runs the stroke dialog on `pen` through the dialog provider; true when it closed with OK.
// `changed` is called after every live edit so that the caller can repaint what it shows.
bool ExecutePenDialog(QWidget* owner, TPXCPen& pen, const std::function<void()>& changed = {});
