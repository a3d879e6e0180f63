// The trace dialogs: every trace kind edited live, restored on Cancel, the title and the fixed
// limits written on OK; the kind options; the backup outside the series.

#include "EditorFixture.h"

#include "chart/TCustomSeries.h"
#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"
#include "chart/editors/TFPXC_DLG_CTrend.h"
#include "chart/editors/TFPXC_PNL_FitTrend.h"
#include "chart/editors/TF_Dlg_SelTrend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace editortest;

namespace {

// Gives the tests the demo chart's first series and a short way to add a trace to it. The trace
// becomes part of the chart, so bytes() covers it.
class TraceDialogs : public EditorTest {
protected:
    TCustomSeries* series() const { return chart->Series.GetItem(0); }
    TCustomTrend* addTrend(TTrendsKinds kind) { return series()->ADDTrend(kind); }
};

// Changes every control of the first tab that the kind shows.
void editCommon(QDialog* d, TCustomTrend& t) {
    child<QLineEdit>(d, "EdTitle")->setText(QStringLiteral("Nuovo titolo"));
    // click() toggles, so the value changes whatever it was before. Setting a fixed state could
    // change nothing and let a missing write pass.
    child<QCheckBox>(d, "CB_Visible")->click();
    child<QCheckBox>(d, "CB_ShowLCluster")->click();
    // The dialog hides the axis and area boxes for a dot trace, so they are left alone for that
    // kind.
    if (t.TrendKind() != TKDot) {
        child<QCheckBox>(d, "CB_useAxe")->click();
        child<QCheckBox>(d, "CB_ShowArea")->click();
    }
}

} // namespace

// Runs the same edits twice for each kind, first cancelled and then confirmed. The traces of
// earlier passes stay in the series, so the counts and bytes are taken anew in each pass.
TEST_F(TraceDialogs, EveryKindIsRestoredOnCancelAndKeptOnOk) {
    for (TTrendsKinds kind : {TKLinear, TKDot, TKFIT}) {
        SCOPED_TRACE(int(kind));
        TCustomTrend* t = addTrend(kind);
        ASSERT_NE(t, nullptr);
        // Taken after the trace is added, so that a backup copy registered with the series while
        // the dialog is open would show up as one too many.
        const int trends = int(series()->Trends.size());
        const int components = int(series()->components().size());
        const bool visible = t->Visible;
        const QByteArray before = bytes();
        int changes = 0;
        // Captures the locals of this pass by reference; that works because both runs of the
        // dialog finish before the pass ends.
        auto edit = [&](QDialog* d) {
            // The copy kept for Cancel is not one of the series' traces.
            EXPECT_EQ(int(series()->Trends.size()), trends);
            EXPECT_EQ(int(series()->components().size()), components);
            editCommon(d, *t);
            if (kind == TKLinear) {
                // Each nested answer is queued directly before the click that needs it, so the
                // stroke handler cannot meet the fill dialog.
                then([](QDialog* pd) {
                    child<QComboBox>(pd, "CBStyle")->setCurrentIndex(2);
                    return int(QDialog::Accepted);
                });
                child<QPushButton>(d, "Button1")->click();
                then([](QDialog* bd) {
                    child<QComboBox>(bd, "CB_Style")->setCurrentIndex(6);
                    return int(QDialog::Accepted);
                });
                child<QPushButton>(d, "Button2")->click();
                EXPECT_EQ(t->Pen.Style, platform::PenStyle::Dot);
                EXPECT_EQ(t->Brush.Style, platform::BrushStyle::Cross);
            } else if (kind == TKDot) {
                child<QSpinBox>(d, "SE_Size")->setValue(7);
                child<QComboBox>(d, "CB_Shape")->setCurrentIndex(DS_Xquad);
                child<QCheckBox>(d, "CB_XMinus")->click();
                then([](QDialog* pd) {
                    child<QComboBox>(pd, "CBStyle")->setCurrentIndex(1);
                    return int(QDialog::Accepted);
                });
                // The frame's own stroke button, on the second tab.
                QWidget* tab = static_cast<TFPXC_DLG_CTrend*>(d)->OptionsTab();
                // The first tab also has a Button2, the fill button, so the search starts from the
                // options tab and not from the dialog.
                child<QPushButton>(tab, "Button2")->click();
                EXPECT_EQ(t->Pen.Style, platform::PenStyle::Dash);
                EXPECT_EQ(static_cast<TDotTrend*>(t)->Size, 7);
                EXPECT_EQ(static_cast<TDotTrend*>(t)->Shape, DS_Xquad);
            } else {
                // Kind, grade, smoothness and the two limit modes are checked while the dialog is
                // open. The texts of the two limits are only read on OK, so they are checked after
                // the dialog.
                child<QComboBox>(d, "CB_FitKind")->setCurrentIndex(FKSpline);
                child<QSpinBox>(d, "SE_Grade")->setValue(2);
                child<QSpinBox>(d, "SE_Smothness")->setValue(40);
                child<QRadioButton>(d, "RB_MinValue")->click();
                child<QRadioButton>(d, "RB_MaxAxe")->click();
                child<QLineEdit>(d, "ED_Min")->setText(QStringLiteral("1,5"));
                // Not a number, so OK must leave the upper limit at its 0.0, while "1,5" in the
                // other box becomes 1.5.
                child<QLineEdit>(d, "ED_Max")->setText(QStringLiteral("abc"));
                auto* fit = static_cast<TFitTrend*>(t);
                EXPECT_EQ(fit->FitKind, FKSpline);
                EXPECT_EQ(fit->grade, 2);
                EXPECT_EQ(fit->Smothness, 40);
                EXPECT_EQ(fit->MinWay, EWValue);
                EXPECT_EQ(fit->MaxWay, EWAxe);
            }
            // Live, except the title.
            EXPECT_NE(t->Visible, visible);
            // The title box was already edited, but its text must not reach the trace before OK.
            EXPECT_NE(t->Title, QStringLiteral("Nuovo titolo"));
        };
        then([&](QDialog* d) {
            edit(d);
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(ExecuteTrendDialog(nullptr, *t, [&] { ++changes; }));
        EXPECT_GT(changes, 0);
        // Covers the whole chart, including the stroke and fill changes that were confirmed in
        // their own dialogs.
        EXPECT_EQ(bytes(), before);

        then([&](QDialog* d) {
            edit(d);
            return int(QDialog::Accepted);
        });
        // The pointer t is used again after the cancelled run, so restoring must put the old
        // values into the same trace object and not replace it.
        EXPECT_TRUE(ExecuteTrendDialog(nullptr, *t));
        EXPECT_EQ(t->Title, QStringLiteral("Nuovo titolo"));
        EXPECT_NE(t->Visible, visible);
        if (kind == TKFIT) {
            EXPECT_DOUBLE_EQ(static_cast<TFitTrend*>(t)->MinValue, 1.5);
            EXPECT_DOUBLE_EQ(static_cast<TFitTrend*>(t)->MaxValue, 0.0);
        }
        // The confirmed run must leave no additional trace behind either.
        EXPECT_EQ(int(series()->Trends.size()), trends);
    }
}

// Opens the dialog for each kind and compares the tabs and the visible controls with a table. Only
// the dot trace hides stroke, axis, area and fill on the first tab.
TEST_F(TraceDialogs, KindOptionsShowTheirOwnControls) {
    struct Case {
        TTrendsKinds kind;
        bool secondTab;
        bool strokeAndArea;
        QString tabCaption;
    };
    for (const Case& c :
         {Case{TKLinear, false, true, QString()}, Case{TKDot, true, false, QStringLiteral("Punti")},
          Case{TKFIT, true, true, QStringLiteral("Interpolazione")}}) {
        SCOPED_TRACE(int(c.kind));
        TCustomTrend* t = addTrend(c.kind);
        then([&](QDialog* d) {
            auto* tabs = child<QTabWidget>(d, "PC_1");
            EXPECT_EQ(tabs->count(), c.secondTab ? 2 : 1);
            if (c.secondTab) {
                EXPECT_EQ(tabs->tabText(1), c.tabCaption);
            }
            for (const char* name : {"Button1", "CB_useAxe", "CB_ShowArea", "Button2"}) {
                // Searches the first page only, because the options page can hold a control of the
                // same name, such as Button2.
                auto* w = child<QWidget>(tabs->widget(0), name);
                const bool strokeOrAxis = std::string(name) == "Button1" || std::string(name) == "CB_useAxe";
                // isHidden() tells whether the control itself was hidden. isVisible() would also
                // be false just because a parent is not on screen.
                EXPECT_EQ(!w->isHidden(), strokeOrAxis ? c.kind != TKDot : c.strokeAndArea) << name;
            }
            EXPECT_FALSE(child<QCheckBox>(d, "CB_ShowLCluster")->isHidden());
            return int(QDialog::Rejected);
        });
        ExecuteTrendDialog(nullptr, *t);
    }
}

// Each box controls one bit. YMinus is 2 and XPlus is 4, giving 6; clearing YMinus leaves 4; the
// remaining two boxes add 9 together, giving 13.
TEST_F(TraceDialogs, ToleranceBitsFollowTheirBoxes) {
    auto* dot = static_cast<TDotTrend*>(addTrend(TKDot));
    dot->Tolerance_Range = 0;
    then([&](QDialog* d) {
        // Starting from 0 with all boxes clear, each click sets its bit, and a second click on the
        // same box clears it again without touching the others.
        child<QCheckBox>(d, "CB_YMinus")->click();
        child<QCheckBox>(d, "CB_XPlus")->click();
        EXPECT_EQ(dot->Tolerance_Range, 6);
        child<QCheckBox>(d, "CB_YMinus")->click();
        EXPECT_EQ(dot->Tolerance_Range, 4);
        child<QCheckBox>(d, "CB_YPlus")->click();
        child<QCheckBox>(d, "CB_XMinus")->click();
        EXPECT_EQ(dot->Tolerance_Range, 13);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ExecuteTrendDialog(nullptr, *dot));
    EXPECT_EQ(dot->Tolerance_Range, 13);
}

// A grade above the spline limit survives the switch to spline and is only cut down at the next
// change of the grade.
TEST_F(TraceDialogs, SplineRangeLimitsOnlyLaterChangesOfTheGrade) {
    auto* fit = static_cast<TFitTrend*>(addTrend(TKFIT));
    fit->FitKind = FKPoly;
    fit->grade = 10;
    then([&](QDialog* d) {
        auto* grade = child<QSpinBox>(d, "SE_Grade");
        auto* smooth = child<QSpinBox>(d, "SE_Smothness");
        EXPECT_TRUE(smooth->isHidden());
        EXPECT_EQ(grade->value(), 10);
        child<QComboBox>(d, "CB_FitKind")->setCurrentIndex(FKSpline);
        EXPECT_FALSE(smooth->isHidden());
        // Switching the kind must not alter the stored data by itself, so 10 stays in both the box
        // and the trace.
        EXPECT_EQ(grade->value(), 10);
        EXPECT_EQ(fit->grade, 10);
        // One step down from 10 would give 9, but the change brings in the spline maximum of 5, so
        // both the box and the trace end at 5.
        grade->stepBy(-1);
        EXPECT_EQ(grade->maximum(), 5);
        EXPECT_EQ(grade->value(), 5);
        EXPECT_EQ(fit->grade, 5);
        grade->setValue(0);
        EXPECT_EQ(fit->grade, 0);
        child<QComboBox>(d, "CB_FitKind")->setCurrentIndex(FKPoly);
        EXPECT_TRUE(smooth->isHidden());
        // Back on the polynomial kind the maximum of 5 no longer applies; if it did, 25 would be
        // cut to 5.
        grade->setValue(25);
        EXPECT_EQ(fit->grade, 25);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ExecuteTrendDialog(nullptr, *fit));
    EXPECT_EQ(fit->FitKind, FKPoly);
}

// Uses the fit frame without its dialog: typed limits stay in the boxes until ApplyFitFrame() is
// called with the trace the frame belongs to.
TEST_F(TraceDialogs, FitFrameOnItsOwnWritesLimitsOnlyWhenApplied) {
    auto* fit = static_cast<TFitTrend*>(addTrend(TKFIT));
    fit->MinValue = 2.25;
    QWidget sheet;
    TFPXC_PNL_FitTrend* frame = AttachFitFrame(&sheet, *fit);
    EXPECT_TRUE(frame->objectName().startsWith(QStringLiteral("panel")));
    // Limits are shown with three decimals and a decimal comma, so 2.25 appears as 2,250.
    EXPECT_EQ(child<QLineEdit>(frame, "ED_Min")->text(), QStringLiteral("2,250"));
    child<QLineEdit>(frame, "ED_Min")->setText(QStringLiteral("-3,5"));
    EXPECT_DOUBLE_EQ(fit->MinValue, 2.25);
    // A second trace that the frame was not attached to. Applying with it must write neither to
    // that trace nor to the frame's own.
    TFitTrend other(nullptr);
    ApplyFitFrame(&sheet, other);
    EXPECT_DOUBLE_EQ(other.MinValue, 0.0);
    EXPECT_DOUBLE_EQ(fit->MinValue, 2.25);
    ApplyFitFrame(&sheet, *fit);
    EXPECT_DOUBLE_EQ(fit->MinValue, -3.5);
}

// The kind is passed by reference: it selects the button shown at the start and is overwritten
// only when the dialog is accepted.
TEST_F(TraceDialogs, TraceKindChooser) {
    TTrendsKinds kind = TKLinear;
    then([](QDialog* d) {
        EXPECT_TRUE(child<QRadioButton>(d, "RB_Linear")->isChecked());
        child<QRadioButton>(d, "RB_Fit")->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ExecuteSelTrendDialog(nullptr, kind));
    EXPECT_EQ(kind, TKFIT);
    then([](QDialog* d) {
        child<QRadioButton>(d, "RB_Dot")->click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ExecuteSelTrendDialog(nullptr, kind));
    // The dot button was clicked before Cancel, so the kind must still be the one from the first,
    // accepted run.
    EXPECT_EQ(kind, TKFIT);
}
