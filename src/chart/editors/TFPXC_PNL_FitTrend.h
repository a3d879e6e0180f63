#pragma once

// The options of a fitted curve: kind, degree or spline mode, smoothness and how the curve's X
// range starts and ends. Every control writes at once, except the two fixed values, which
// ApplyFitFrame writes.

#include <QWidget>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TFitTrend;

namespace platform {
class FormTranslation;
}

class TFPXC_PNL_FitTrend : public QWidget {
    Q_OBJECT
public:
    explicit TFPXC_PNL_FitTrend(QWidget* parent = nullptr);

    TFitTrend* FitTrend = nullptr;
    std::function<void()> OnChange;

    // Shows the bound trace's values.
    void DoSetup();
    // Writes the fixed minimum and maximum (0 for a text that is not a number).
    void ApplyLimits();

private:
    void kindRule();
    void changed();

    platform::FormTranslation* texts_ = nullptr;
    bool loading_ = false;
    // The grade's range for the kind shown; the spin box keeps a grade outside it until it is
    // changed.
    int gradeLo_ = 1;
    int gradeHi_ = 30;
    QComboBox* CB_FitKind = nullptr;
    QSpinBox* SE_Grade = nullptr;
    QLabel* LB_Smothness = nullptr;
    QSpinBox* SE_Smothness = nullptr;
    QButtonGroup* minWay_ = nullptr;
    QButtonGroup* maxWay_ = nullptr;
    QLineEdit* ED_Min = nullptr;
    QLineEdit* ED_Max = nullptr;
};

// Puts a fit-options frame for `trend` on `sheet` and shows its values; returns the frame.
TFPXC_PNL_FitTrend* AttachFitFrame(QWidget* sheet, TFitTrend& trend,
                                   const std::function<void()>& changed = {});
// Writes the fixed limits of the frame on `sheet` bound to `trend`; nothing without one.
void ApplyFitFrame(QWidget* sheet, TFitTrend& trend);
