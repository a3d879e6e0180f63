#pragma once

// The options of a point-marker trace: size, shape, tolerance directions, stroke and fill; every
// control writes into the trace at once.

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;
class TDotTrend;

namespace platform {
class FormTranslation;
}

class TFPXC_PNL_DotTrend : public QWidget {
    Q_OBJECT
public:
    explicit TFPXC_PNL_DotTrend(QWidget* parent = nullptr);

    TDotTrend* DotTrend = nullptr;
    std::function<void()> OnChange;

    void DoSetup();

private:
    void changed();

    platform::FormTranslation* texts_ = nullptr;
    bool loading_ = false;
    QSpinBox* SE_Size = nullptr;
    QComboBox* CB_Shape = nullptr;
    QCheckBox* CB_XMinus = nullptr;
    QCheckBox* CB_YMinus = nullptr;
    QCheckBox* CB_XPlus = nullptr;
    QCheckBox* CB_YPlus = nullptr;
};

// Puts a point-options frame for `trend` on `sheet` and shows its values; returns the frame.
TFPXC_PNL_DotTrend* AttachDotFrame(QWidget* sheet, TDotTrend& trend,
                                   const std::function<void()>& changed = {});
