#pragma once

// The trace dialog: the settings every trace shares on its first tab, and the point or fit
// options on a second one. Controls write into the trace at once, except the title and the fit's
// fixed limits, which are written on OK; any other close restores the trace from a copy taken when
// the dialog was set up. The copy belongs to no series: it is never drawn, stored or counted.

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCustomTrend;

namespace platform {
class FormTranslation;
}

class TFPXC_DLG_CTrend : public QDialog {
    Q_OBJECT
public:
    explicit TFPXC_DLG_CTrend(QWidget* parent = nullptr);
    ~TFPXC_DLG_CTrend() override;

    TCustomTrend* TheTrend = nullptr;
    std::function<void()> OnChange;

    void SetupData();
    void Finish(bool ok);

    // Finishes the edit like the close it is.
    void done(int result) override;

    // The tab of the kind's options, or nullptr for a linear trace.
    QWidget* OptionsTab() const { return optionsTab_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed();

    platform::FormTranslation* texts_ = nullptr;
    std::unique_ptr<TCustomTrend> backup_;
    bool setUp_ = false;
    bool finished_ = false;
    bool loading_ = false;
    QTabWidget* PC_1 = nullptr;
    QWidget* optionsTab_ = nullptr;
    QLineEdit* EdTitle = nullptr;
    QCheckBox* CB_Visible = nullptr;
    QCheckBox* CB_useAxe = nullptr;
    QCheckBox* CB_ShowLCluster = nullptr;
    QCheckBox* CB_ShowArea = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

// Runs the trace dialog on `trend` through the dialog provider; true when it closed with OK.
bool ExecuteTrendDialog(QWidget* owner, TCustomTrend& trend, const std::function<void()>& changed = {});
