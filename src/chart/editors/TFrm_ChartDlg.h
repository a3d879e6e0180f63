#pragma once

// The chart page of the chart editor: margins, automatic axis placement, the outer and inner
// frame panels, the legend, the text panels and the test styles of one chart. SetupData fills the
// page; UpdateData writes margins, legend settings and the two flags. The stroke, fill and font
// buttons and the panel and style lists change the chart at once and emit chartChanged.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TPX_Chart;
class TPXCBrush;
class TPXCPen;

namespace platform {
class FormTranslation;
class Report;
} // namespace platform

class TFrm_ChartDlg : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_ChartDlg(QWidget* parent = nullptr);

    void SetupData(TPX_Chart* aobject, platform::Report* aFreport);
    void UpdateData();

    TPX_Chart* Chart() const { return FChart; }
    platform::Report* Report() const { return Freport; }

signals:
    // The chart changed; its cached picture is already invalid.
    void chartChanged();

private:
    void changed();
    void editPen(TPXCPen& pen);
    void editBrush(TPXCBrush& brush);
    void editLegendFont();
    void SetupButtonsSamples();
    void fillPanels();
    void addPanel();
    void deletePanel();
    void clearPanels();
    void editPanel(int row);
    void fillStyles();
    void addStyle();
    void deleteStyle();
    void clearStyles();
    void moveStyle(int delta);
    void editStyle(int row);

    platform::FormTranslation* texts_ = nullptr;
    TPX_Chart* FChart = nullptr;
    platform::Report* Freport = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* Ed_mrgtop = nullptr;
    QLineEdit* Ed_mrgleft = nullptr;
    QLineEdit* Ed_mrgright = nullptr;
    QLineEdit* Ed_mrgbottom = nullptr;
    QCheckBox* CB_Automatic_Pos = nullptr;
    QCheckBox* CB_Legend_Vis = nullptr;
    QRadioButton* RB_Legend_Single = nullptr;
    QRadioButton* RB_Legend_Multi = nullptr;
    QRadioButton* RB_Legend_Pos_L = nullptr;
    QRadioButton* RB_Legend_Pos_R = nullptr;
    QRadioButton* RB_Legend_Pos_T = nullptr;
    QRadioButton* RB_Legend_Pos_B = nullptr;
    QSpinBox* Se_Legend_Margin = nullptr;
    QSpinBox* Se_Legend_Scost = nullptr;
    QSpinBox* Se_Legend_ColorW = nullptr;
    QListWidget* LB_panels = nullptr;
    QListWidget* LB_Styles = nullptr;
    QCheckBox* CB_ConfAuto = nullptr;
};
