// Every dialog in both languages: its captions follow the interface language, and its picture is
// saved under the build folder (screenshots/chart_editors) for looking at.

#include "EditorFixture.h"

#include "chart/TCustomSeries.h"
#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"
#include "chart/editors/ExpressionEditor.h"
#include "chart/editors/TFDlg_Style.h"
#include "chart/editors/TFPXC_DLG_CTrend.h"
#include "chart/editors/TFPXC_Dlg_Panel.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/TFPX_Font_Edit.h"
#include "chart/editors/TFPyxchart_Dlg_VirtualTable.h"
#include "chart/editors/TF_Dlg_SelTrend.h"
#include "chart/editors/TFrm_ChartDlg.h"
#include "chart/editors/Tf_Dlg_Brush.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

using namespace editortest;

namespace {

// The parameter is the interface language, applied by the test body after the fixture has set
// Italian.
class Screenshots : public EditorTest, public ::testing::WithParamInterface<int> {};

QString suffix(int language) {
    return language == platform::LanguageItalian ? QStringLiteral("_it") : QStringLiteral("_en");
}

// QFileInfo reports size 0 for a file that does not exist, so this catches a failed save as well
// as a nearly empty picture.
void expectSaved(const QString& path) {
    EXPECT_GT(QFileInfo(path).size(), 1000) << path.toStdString();
}

} // namespace

TEST_P(Screenshots, DialogsFollowTheLanguage) {
    const int language = GetParam();
    const bool it = language == platform::LanguageItalian;
    // Set before the first dialog is constructed, so each one is built in the language under test.
    platform::SetActiveLanguage(language);
    const QString s = suffix(language);

    {
        TFPX_Dlg_Pen d;
        // The dialog works on the chart's own pen through this pointer, so it has to be set before
        // SetupData() reads it. The dialog is not run modally here, which is why the test calls
        // Finish() itself.
        d.ThePen = &chart->TestStyles.GetStyle(0).Pen;
        d.SetupData();
        EXPECT_EQ(d.windowTitle(), it ? QStringLiteral("Definisci tratto") : QStringLiteral("Define Stroke"));
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CBStyle"))->itemText(1),
                  it ? QStringLiteral("trattino") : QStringLiteral("Dash"));
        d.findChild<QComboBox*>(QStringLiteral("CBStyle"))->showPopup();
        expectSaved(grab(&d, QStringLiteral("pen") + s));
        d.Finish(false);
    }
    {
        Tf_Dlg_Brush d;
        d.TheBrush = &chart->ExternalPanel.Brush;
        d.SetupData();
        EXPECT_EQ(d.windowTitle(),
                  it ? QStringLiteral("Definisci riempimento") : QStringLiteral("Define fill"));
        expectSaved(grab(&d, QStringLiteral("fill") + s));
        d.Finish(false);
    }
    {
        TFPXC_Dlg_Panel d;
        d.ThePanel = &chart->Legend;
        d.SetupData();
        EXPECT_EQ(d.windowTitle(),
                  it ? QStringLiteral("Definisci pannello") : QStringLiteral("Define panel"));
        expectSaved(grab(&d, QStringLiteral("panel") + s));
        d.Finish(false);
    }
    {
        QWidget sheet;
        // The explicit size makes grab() skip adjustSize(), so the frame is pictured in a sheet of
        // 320 by 220.
        sheet.resize(320, 220);
        AttachFontFrame(&sheet, chart->Legend.Font);
        EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("LB_Size"))->text(),
                  it ? QStringLiteral("&Dimensione:") : QStringLiteral("Size:"));
        expectSaved(grab(&sheet, QStringLiteral("font") + s));
    }
    {
        TF_Dlg_SelTrend d;
        EXPECT_EQ(d.windowTitle(),
                  it ? QStringLiteral("Seleziona tracciato") : QStringLiteral("Select trend"));
        expectSaved(grab(&d, QStringLiteral("trendkind") + s));
    }
    // Each pass adds one more trace to the first series, and these stay in the chart for the
    // blocks below. The kind's number goes into the file name so that the three pictures do not
    // overwrite each other.
    for (TTrendsKinds kind : {TKLinear, TKDot, TKFIT}) {
        TCustomTrend* t = chart->Series.GetItem(0)->ADDTrend(kind);
        TFPXC_DLG_CTrend d;
        d.TheTrend = t;
        d.SetupData();
        EXPECT_EQ(d.windowTitle(),
                  it ? QStringLiteral("Definisci Andamento") : QStringLiteral("Define trend"));
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("PC_1"));
        expectSaved(grab(&d, QStringLiteral("trend%1").arg(int(kind)) + s));
        // A linear trace has a single tab, so the options caption and the second picture apply
        // only to the dot and fit kinds.
        if (tabs->count() > 1) {
            EXPECT_EQ(tabs->tabText(1),
                      kind == TKDot
                          ? (it ? QStringLiteral("Punti") : QStringLiteral("Points"))
                          : (it ? QStringLiteral("Interpolazione") : QStringLiteral("Interpolation")));
            tabs->setCurrentIndex(1);
            expectSaved(grab(&d, QStringLiteral("trend%1_options").arg(int(kind)) + s));
        }
        d.Finish(false);
    }
    {
        TFDlg_Style d;
        d.LoadStyle(chart->TestStyles.GetStyle(1));
        EXPECT_EQ(d.windowTitle(), it ? QStringLiteral("Definisci stile") : QStringLiteral("Define style"));
        expectSaved(grab(&d, QStringLiteral("teststyle") + s));
    }
    {
        TFPyxchart_Dlg_VirtualTable d;
        // The table gets its size before LoadGrid(), so the grid has cells to show in the picture.
        d.VT().Redim(3);
        d.VT().Column(0).RedimColRows(4);
        d.LoadGrid();
        EXPECT_EQ(d.windowTitle(), it ? QStringLiteral("Tabella virtuale") : QStringLiteral("Virtual Table"));
        expectSaved(grab(&d, QStringLiteral("virtualtable") + s));
    }
    {
        // No caption is compared here; the block only checks that a picture is saved in each
        // language.
        ExpressionEditor d(nullptr);
        d.setExpression(QStringLiteral("[Page#] * 2"));
        expectSaved(grab(&d, QStringLiteral("expression") + s));
    }
    {
        TFrm_ChartDlg page;
        page.SetupData(chart.get(), nullptr);
        page.resize(480, 340);
        auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        EXPECT_EQ(tabs->tabText(0), it ? QStringLiteral("Margini") : QStringLiteral("Margins"));
        // A tab widget shows only its current page, so each page is made current before it is
        // grabbed.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            expectSaved(grab(&page, QStringLiteral("chartpage%1").arg(i) + s));
        }
    }
    // The active language outlives this test object, so it is put back to the one the fixture
    // starts with.
    platform::SetActiveLanguage(platform::LanguageItalian);
}

// Runs the whole test once per language; the instance ending in /0 is Italian and /1 is English.
INSTANTIATE_TEST_SUITE_P(BothLanguages, Screenshots,
                         ::testing::Values(platform::LanguageItalian, platform::LanguageEnglish));

// Keeps two dialogs alive across a language switch and checks that their texts change while the
// selection and the chart data stay as they were.
TEST_F(EditorTest, OpenDialogsFollowALanguageChange) {
    TFPX_Dlg_Pen pen;
    pen.ThePen = &chart->Legend.Pen;
    // A style other than the first makes the later index check meaningful: a list refilled without
    // restoring its selection would not show Dot.
    chart->Legend.Pen.Style = platform::PenStyle::Dot;
    pen.SetupData();
    TCustomTrend* t = chart->Series.GetItem(0)->ADDTrend(TKFIT);
    TFPXC_DLG_CTrend trend;
    trend.TheTrend = t;
    trend.SetupData();
    // Taken after the new trace and the Dot style are in place, so a later difference can only
    // come from the language switch.
    const QByteArray before = bytes();

    // No event loop runs between this call and the checks, so the open dialogs must have updated
    // their texts by the time it returns.
    platform::SetActiveLanguage(platform::LanguageEnglish);
    auto* styles = child<QComboBox>(&pen, "CBStyle");
    EXPECT_EQ(styles->itemText(0), QStringLiteral("Solid"));
    EXPECT_EQ(styles->currentIndex(), int(platform::PenStyle::Dot));
    EXPECT_EQ(child<QTabWidget>(&trend, "PC_1")->tabText(1), QStringLiteral("Interpolation"));
    EXPECT_EQ(child<QComboBox>(&trend, "CB_FitKind")->currentText(), QStringLiteral("Polinomial"));
    EXPECT_EQ(bytes(), before) << "a language change writes nothing";
    platform::SetActiveLanguage(platform::LanguageItalian);
    // This uses the combo box pointer found before the switch back, so the items must be replaced
    // inside the same widget.
    EXPECT_EQ(styles->itemText(0), QStringLiteral("Solido"));
    pen.Finish(false);
    trend.Finish(false);
}
