#pragma once

// Edits one test style: marker size and shape, and a pen and a fill of the dialog's own, which the
// caller copies from and back into the style, so that Cancel leaves the style untouched.

#include "chart/TPXCBrush.h"
#include "chart/TPXCPen.h"

#include <QDialog>

class QComboBox;
class QSpinBox;
class TPXC_TestFormat;

namespace platform {
class FormTranslation;
}

class TFDlg_Style : public QDialog {
    Q_OBJECT
public:
    explicit TFDlg_Style(QWidget* parent = nullptr);

    TPXCPen Pen;
    TPXCBrush Brush;

    // Copies the style into the dialog.
    void LoadStyle(const TPXC_TestFormat& style);
    // Copies the dialog into the style; a shape list with nothing chosen keeps the style's shape.
    void StoreStyle(TPXC_TestFormat& style) const;

private:
    platform::FormTranslation* texts_ = nullptr;
    QSpinBox* SE_Size = nullptr;
    QComboBox* CB_Shape = nullptr;
};

// Runs the dialog on `style` through the dialog provider; with OK copies the result into the
// style and returns true.
bool ExecuteStyleDialog(QWidget* owner, TPXC_TestFormat& style);
