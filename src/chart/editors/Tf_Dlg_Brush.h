#pragma once

// The fill dialog: edits a chart brush in place (style and colour at once); any close but OK
// restores the brush from the copy taken when the dialog was set up. The brush's picture is kept
// as it is.

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class TPXCBrush;

namespace platform {
class ColorButton;
class FormTranslation;
} // namespace platform

class Tf_Dlg_Brush : public QDialog {
    Q_OBJECT
public:
    explicit Tf_Dlg_Brush(QWidget* parent = nullptr);
    ~Tf_Dlg_Brush() override;

    TPXCBrush* TheBrush = nullptr;
    std::function<void()> OnChange;

    void SetupData();
    void Finish(bool ok);

    // Finishes the edit like the close it is.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed();

    platform::FormTranslation* texts_ = nullptr;
    std::unique_ptr<TPXCBrush> backup_;
    bool setUp_ = false;
    bool finished_ = false;
    bool loading_ = false;
    QComboBox* CB_Style = nullptr;
    platform::ColorButton* BColor = nullptr;
};

// Runs the fill dialog on `brush` through the dialog provider; true when it closed with OK.
bool ExecuteBrushDialog(QWidget* owner, TPXCBrush& brush, const std::function<void()>& changed = {});
