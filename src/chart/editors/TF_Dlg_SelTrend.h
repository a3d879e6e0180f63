#pragma once

// Asks which kind of trace to add to a series: linear, points or interpolation.

#include "chart/TCustomTrend.h"

#include <QDialog>

class QButtonGroup;

namespace platform {
class FormTranslation;
}

class TF_Dlg_SelTrend : public QDialog {
    Q_OBJECT
public:
    explicit TF_Dlg_SelTrend(QWidget* parent = nullptr);

    // The kind chosen (TKLinear at start).
    TTrendsKinds Kind() const;
    void setKind(TTrendsKinds kind);

private:
    platform::FormTranslation* texts_ = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
};

// Runs the dialog through the dialog provider; with OK stores the choice in `kind` and returns
// true.
bool ExecuteSelTrendDialog(QWidget* owner, TTrendsKinds& kind);
