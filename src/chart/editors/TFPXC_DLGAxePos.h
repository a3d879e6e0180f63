#pragma once

// The question on which side of the plotting area a new axis goes. The chosen item is the new
// axis's kind (0 left, 1 right, 2 top, 3 bottom); the left side is chosen at start.

#include "chart/PyxChartTypes.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFPXC_DLGAxePos : public QDialog {
    Q_OBJECT
public:
    explicit TFPXC_DLGAxePos(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    // The chosen side.
    TaxeKind kind() const;
    void setKind(TaxeKind kind);

    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* items = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    platform::FormTranslation* m_texts = nullptr;
};
