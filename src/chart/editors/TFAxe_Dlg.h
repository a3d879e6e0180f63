#pragma once

// The axis page of the chart editor: one axis's name, value and display formats, limits and
// increment, logarithmic scale, geometry, linked axes, title, pens, fonts and grids.
//
// The host creates the page, puts it into its panel, binds it to an axis (SetObject), fills the
// two lists of linked axes (CB_SubDivAxe, CB_ConvAxe: a first entry for no axis, then the axes,
// each item carrying its TPXAxe) and calls SetupData; later UpdateData (or ResetToNil first).
// The pen buttons, the colour lock and the font frames' colour and font dialogs change the axis
// at once; everything else reaches it through UpdateData.
//
// The three limit edits keep the value behind the text they were last written with: as long as
// the user has not typed into an edit, a change of display format rewrites that value in the new
// format, and UpdateData stores it, so a value never drifts through a format it cannot be read
// back with. A text that is no value of the axis's kind leaves the limit as it was (and switches
// the increment back to automatic).

#include "chart/PyxChartTypes.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class RadioGroupBox;
class TPXAxe;

namespace platform {
class FormTranslation;
class Report;
class TranslationTable;
} // namespace platform

class TFAxe_Dlg : public QWidget {
    Q_OBJECT
public:
    explicit TFAxe_Dlg(QWidget* parent = nullptr);
    ~TFAxe_Dlg() override;

    static const platform::TranslationTable& texts();

    void SetObject(TPXAxe* aobject, platform::Report* aFreport);
    void SetupData();
    void UpdateData();
    void ResetToNil();
    TPXAxe* axe() const { return TheAxe; }

    // The display format under which the limit texts are written now.
    QString lastFormat() const { return Last_format; }
    // Applies a display format as a click in the format list does.
    void ApplyDisplayFormat(const QString& format);

    // Tool bar (given behaviour by the chart editor).
    QWidget* Pbuttons = nullptr;
    QToolButton* BtnAddAxe = nullptr;
    QToolButton* BtnDelAxe = nullptr;
    QToolButton* BtnmoveUp = nullptr;
    QToolButton* BtnmoveDwn = nullptr;
    QToolButton* BtnDupAxe = nullptr;

    QTabWidget* PC1 = nullptr;
    QTabWidget* PC2 = nullptr; // the inner tabs of "Formato"

    // "Opzioni"
    QLineEdit* Ed_Nome = nullptr;
    QComboBox* CB_TypeFrmt = nullptr;
    QComboBox* CB_ViewFrmt = nullptr;
    QCheckBox* CheckVisible = nullptr;
    QGroupBox* GB_Min = nullptr;
    QCheckBox* CBMinAuto = nullptr;
    QLineEdit* EdMinimum = nullptr;
    QGroupBox* GB_Max = nullptr;
    QCheckBox* CBMaxauto = nullptr;
    QLineEdit* Edmaximum = nullptr;
    QGroupBox* GB_Step = nullptr;
    QCheckBox* CB_IncAuto = nullptr;
    QLineEdit* Ed_inc = nullptr;
    QCheckBox* CB_Logarithmic = nullptr;
    QGroupBox* GB_Base = nullptr;
    QRadioButton* RB_basee = nullptr;
    QRadioButton* RB_Define = nullptr;
    QLineEdit* ED_Base = nullptr;
    QCheckBox* CB_ConvUM = nullptr; // hidden; hides the limit groups while ticked

    // "Struttura"
    QSpinBox* SE_Length = nullptr;
    QSpinBox* SE_Slip = nullptr;
    QSpinBox* SE_Offset = nullptr;
    QCheckBox* CB_Center = nullptr;
    QSpinBox* SE_Stretch = nullptr;
    RadioGroupBox* RG_Tipo = nullptr;
    QComboBox* CB_SubDivAxe = nullptr;
    QComboBox* CB_ConvAxe = nullptr;
    QLineEdit* ED_ConvUM = nullptr;

    // "Formato" / "Asse"
    QPushButton* Button5 = nullptr; // axis pen
    QPushButton* Button6 = nullptr; // curve pen
    QToolButton* SB_Lock = nullptr;
    QLabel* Img_Lock = nullptr;
    QRadioButton* RBFixedTitle = nullptr;
    QRadioButton* RBDefTitle = nullptr;
    QLineEdit* EdTitle = nullptr;
    RadioGroupBox* RG_TitlePos = nullptr;
    RadioGroupBox* RG_TitleAlign = nullptr;
    QSpinBox* SE_TitleOffset = nullptr;
    // "Font testo", "Font valori": the font frames go on these tabs.
    QWidget* TabFontText = nullptr;
    QWidget* TabFontValue = nullptr;
    // "Griglia"
    QCheckBox* CB_Grid1 = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CB_Grid2 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    struct LimitText {
        QLineEdit* edit = nullptr;
        std::optional<double> value; // what `written` stands for
        QString written;             // the text as the page wrote it
    };

    void buildOptionsTab(QWidget* tab);
    void buildStructureTab(QWidget* tab);
    void buildFormatTab(QWidget* tab);
    void refillFormats();
    void setMasks(const QString& format);
    void writeLimit(LimitText& limit, std::optional<double> value, const QString& format);
    std::optional<double> readLimit(const LimitText& limit) const;
    void updateVisibility();
    void setFormatPending(bool pending);
    void lockChanged(bool down);
    void editPen(QPushButton* button);
    void attachFontFrames();
    void retranslateKind();

    TPXAxe* TheAxe = nullptr;
    QPointer<platform::Report> TheReport;
    QString Last_format;
    LimitText limits_[3];
    platform::FormTranslation* m_texts = nullptr;
};
