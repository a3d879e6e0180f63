/*
 * Checks the axis page of the chart editor by driving its widgets directly. The AxisPage tests set
 * fields on an axis of the fixture's chart, open a page on it, click or type, and compare the axis
 * afterwards. Most edits stay in the widgets until UpdateData writes them back, while the lock
 * button and the pen buttons change the axis at once. The page is bound with SetObject, its axis
 * lists are filled, and SetupData then loads the values, in that order. The last test needs no
 * page and checks how axis texts are turned into values.
 */
#include "WindowFixture.h"

#include "chart/TPXAxe.h"
#include "chart/ValueFormats.h"
#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/RadioGroupBox.h"
#include "chart/editors/TFAxe_Dlg.h"
#include "chart/editors/TFPXC_DLGAxePos.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/TFPX_Font_Edit.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Conversions.h"
#include "platform/text/FormatSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class AxisPage : public WindowFixture {
protected:
    // A reference to the chart's own axis, so a test sees what the page wrote without fetching the
    // axis again.
    TPXAxe& axe(int i) { return *chart()->Axeslist.GetAxes(i); }
    // A page on the axis, hosted and filled as the editor does.
    std::unique_ptr<TFAxe_Dlg> open(TPXAxe& a) {
        auto page = std::make_unique<TFAxe_Dlg>(&host);
        page->SetObject(&a, &report);
        // Each entry carries an axis pointer as its data, and 0 marks the choice of no axis. The
        // lists must be complete before SetupData runs, because it selects the linked axes among
        // these entries.
        page->CB_SubDivAxe->addItem("Nessuno", QVariant::fromValue(quintptr(0)));
        page->CB_ConvAxe->addItem("Nessuno", QVariant::fromValue(quintptr(0)));
        for (int i = 0; i < chart()->Axeslist.Count(); ++i) {
            TPXAxe* other = chart()->Axeslist.GetAxes(i);
            if (other->isVertical() != a.isVertical())
                continue;
            // An axis can't be chosen as its own subdivision axis, but the conversion list below
            // does offer it, so a conversion may refer to the axis itself.
            if (other != &a)
                page->CB_SubDivAxe->addItem(other->Name, QVariant::fromValue(quintptr(other)));
            page->CB_ConvAxe->addItem(other->Name, QVariant::fromValue(quintptr(other)));
        }
        page->SetupData();
        return page;
    }
    // Parent of the pages. As a fixture member it outlives the page pointers held in the test
    // bodies, so a page is gone before its parent would delete it.
    QWidget host;
};

} // namespace

TEST_F(AxisPage, PlacementMovesAnAxisOnlyAcrossItsOwnDirection) {
    struct Case {
        TaxeKind kind;
        QStringList captions;
        int shown;
        int choose;
        TaxeKind stored;
    };
    // The first button stands for left or top and the second for right or bottom. For AK_Right the
    // second is checked, and clicking the first must store AK_Left, never AK_Top or AK_Bottom.
    const Case cases[] = {
        {AK_Right, {"A sinistra", "A destra"}, 1, 0, AK_Left},
        {AK_Left, {"A sinistra", "A destra"}, 0, 1, AK_Right},
        {AK_Bottom, {"In alto", "In basso"}, 1, 0, AK_Top},
        {AK_Top, {"In alto", "In basso"}, 0, 1, AK_Bottom},
    };
    for (const Case& c : cases) {
        axe(0).Kind = c.kind;
        // The page is opened anew for each kind, since the captions depend on the direction the
        // axis has when it is loaded.
        auto page = open(axe(0));
        EXPECT_EQ(page->RG_Tipo->item(0)->text(), c.captions[0]);
        EXPECT_EQ(page->RG_Tipo->item(1)->text(), c.captions[1]);
        EXPECT_EQ(page->RG_Tipo->itemIndex(), c.shown);
        page->RG_Tipo->item(c.choose)->click();
        page->UpdateData();
        EXPECT_EQ(axe(0).Kind, c.stored) << int(c.kind);
    }
}

// Loading and storing without an edit may still change a value, because what is written back is
// the rounded or cut number in the widget.
TEST_F(AxisPage, ShownValuesAreStoredBackAsTheyAreShown) {
    TPXAxe& a = axe(0);
    // This title is a marker: the page shows it as a checked RBFixedTitle with an empty edit, and
    // must store the marker again rather than the empty text.
    a.Title = "@FIXED@";
    a.Logarithmic = true;
    a.Logbase = 2.7;
    a.AxeLength = 0.557f;
    a.Slip = 0.25f;
    a.Offset = -0.5f;
    a.StretchLimits = 12.8;
    a.TitleOffset = -7;
    a.TitlePos = TP_Top;
    a.TitleAlignment = Ha_Right;
    a.Grid2Visible = true;
    auto page = open(a);
    EXPECT_TRUE(page->RBFixedTitle->isChecked());
    EXPECT_EQ(page->EdTitle->text(), "");
    EXPECT_EQ(page->ED_Base->text(), "3");
    EXPECT_TRUE(page->RB_Define->isChecked());
    // The length is shown in whole percent: 0.557 becomes 56 and comes back as 0.56. The stretch
    // below loses its fraction instead, 12.8 becoming 12.
    EXPECT_EQ(page->SE_Length->value(), 56);
    EXPECT_EQ(page->SE_Stretch->value(), 12);
    EXPECT_FALSE(page->GB_Base->isHidden());
    page->UpdateData();
    EXPECT_EQ(a.Title, "@FIXED@");
    EXPECT_EQ(a.Logbase, 3);
    EXPECT_FLOAT_EQ(a.AxeLength, 0.56f);
    EXPECT_FLOAT_EQ(a.Slip, 0.25f);
    EXPECT_FLOAT_EQ(a.Offset, -0.5f);
    EXPECT_EQ(a.StretchLimits, 12);
    EXPECT_EQ(a.TitleOffset, -7);
    EXPECT_EQ(a.TitlePos, TP_Top);
    EXPECT_EQ(a.TitleAlignment, Ha_Right);
    EXPECT_TRUE(a.Grid2Visible);

    // Edits through the widgets.
    page->RBDefTitle->click();
    QTest::keyClicks(page->EdTitle, "Forza");
    page->Ed_Nome->setText("Y_forza");
    page->CheckVisible->click();
    page->CB_Logarithmic->click();
    EXPECT_TRUE(page->GB_Base->isHidden());
    page->UpdateData();
    EXPECT_EQ(a.Title, "Forza");
    EXPECT_EQ(a.Name, "Y_forza");
    EXPECT_FALSE(a.Visible);
    EXPECT_FALSE(a.Logarithmic);

    // A base of -1 is shown by the RB_basee button and not as a number, so the edit stays empty.
    a.Logbase = -1;
    page = open(a);
    EXPECT_TRUE(page->RB_basee->isChecked());
    EXPECT_EQ(page->ED_Base->text(), "");
}

TEST_F(AxisPage, ALogarithmBaseWithoutAScaleIsStoredAsTen) {
    const QChar dec = platform::formatSettings().decimalSeparator;
    // The locale's decimal separator makes the second text a readable number, so it is refused for
    // its value and not for its spelling.
    for (const QString& typed : {QString("1"), QString("0") + dec + "5", QString("abc"), QString()}) {
        // Starting from 2 proves that the 10 was written by this pass and isn't left from the one
        // before.
        axe(0).Logbase = 2;
        auto page = open(axe(0));
        page->ED_Base->setText(typed);
        page->UpdateData();
        EXPECT_EQ(axe(0).Logbase, 10) << typed.toStdString();
    }
    auto page = open(axe(0));
    page->ED_Base->setText("2");
    page->UpdateData();
    EXPECT_EQ(axe(0).Logbase, 2);
    // The edit still holds 2 here; the checked button wins over it and -1 is stored.
    page->RB_basee->click();
    page->UpdateData();
    EXPECT_EQ(axe(0).Logbase, -1);
}

TEST_F(AxisPage, LimitsThatCannotBeReadKeepTheStoredOnes) {
    TPXAxe& a = axe(0);
    a.FormatKind = FK_Value;
    a.ValueFormat = "0.0";
    a.MinAuto = false;
    a.Min = 2;
    a.MaxAuto = false;
    a.Max = 40;
    a.StepAuto = false;
    a.Step = 5;
    auto page = open(a);
    // Expected texts are built with FormatFloat, so the test holds whatever decimal separator is
    // set.
    EXPECT_EQ(page->EdMinimum->text(), platform::FormatFloat("0.0", 2));
    page->EdMinimum->setText("abc");
    page->Edmaximum->setText(platform::FormatFloat("0.0", 55.5));
    // An unreadable increment switches the step to automatic and leaves the stored 5 alone, unlike
    // an unreadable limit, which changes nothing.
    page->Ed_inc->setText("x");
    page->UpdateData();
    EXPECT_EQ(a.Min, 2);
    EXPECT_EQ(a.Max, 55.5);
    EXPECT_TRUE(a.StepAuto);
    EXPECT_EQ(a.Step, 5);

    // Automatic: whatever the edit holds, the limit stays; an empty increment keeps the step.
    a.StepAuto = false;
    page = open(a);
    // The click turns the automatic minimum on, because the page was loaded with MinAuto false.
    page->CBMinAuto->click();
    page->EdMinimum->setText(platform::FormatFloat("0.0", 9));
    page->Ed_inc->clear();
    page->UpdateData();
    EXPECT_TRUE(a.MinAuto);
    EXPECT_EQ(a.Min, 2);
    EXPECT_FALSE(a.StepAuto);
    EXPECT_EQ(a.Step, 5);
}

TEST_F(AxisPage, DateLimitsKeepTheirValuesThroughFormatChanges) {
    const platform::FormatSettings& fs = platform::formatSettings();
    const QString sep(fs.dateSeparator);
    const QString shortYear = "dd" + sep + "mm" + sep + "yy";
    const QString longYear = "dd" + sep + "mm" + sep + "yyyy";
    TPXAxe& a = axe(1);
    a.FormatKind = FK_DateTime;
    a.ValueFormat = shortYear;
    a.MinAuto = false;
    a.Min = 44958; // 1 February 2023
    a.MaxAuto = false;
    a.Max = 44970;
    auto page = open(a);
    EXPECT_EQ(page->EdMinimum->text(), "01" + sep + "02" + sep + "23");
    EXPECT_EQ(page->lastFormat(), shortYear);

    // Changing the format rewrites the texts of both limits; the day numbers behind them must come
    // through the two-digit year unchanged.
    page->ApplyDisplayFormat(longYear);
    EXPECT_EQ(page->EdMinimum->text(), "01" + sep + "02" + sep + "2023");
    EXPECT_EQ(page->Edmaximum->text(), "13" + sep + "02" + sep + "2023");
    page->UpdateData();
    EXPECT_EQ(a.Min, 44958);
    EXPECT_EQ(a.Max, 44970);
    EXPECT_EQ(a.ValueFormat, longYear);

    // A format typed without Enter is applied before the limits are read.
    page = open(a);
    page->CB_ViewFrmt->setEditText(shortYear);
    QTest::keyClicks(page->Edmaximum, "");
    // The typed maximum has a four-digit year although the combo box already holds the two-digit
    // format. It must be read as 44977, seven days after 44970.
    page->Edmaximum->setText("20" + sep + "02" + sep + "2023");
    page->UpdateData();
    EXPECT_EQ(a.ValueFormat, shortYear);
    EXPECT_EQ(a.Min, 44958);
    EXPECT_EQ(a.Max, 44977);
}

TEST_F(AxisPage, TabsAreRememberedAndTheLockActsAtOnce) {
    auto page = open(axe(0));
    page->PC1->setCurrentIndex(2);
    page->PC2->setCurrentIndex(3);
    page->UpdateData();
    // UpdateData has stored the tab indexes in the ini file. They belong to no single axis, so the
    // page opened next on another axis starts on the same tabs.
    platform::IniFile ini(ChartPagesIniFile());
    EXPECT_EQ(ini.readInteger("AXES", "LastTab1"), 2);
    EXPECT_EQ(ini.readInteger("AXES", "LastTab2"), 3);
    auto again = open(axe(1));
    EXPECT_EQ(again->PC1->currentIndex(), 2);
    EXPECT_EQ(again->PC2->currentIndex(), 3);

    axe(1).KeepSamePenColor = false;
    again->SB_Lock->click();
    EXPECT_TRUE(axe(1).KeepSamePenColor);
    EXPECT_FALSE(again->Img_Lock->isHidden());
    // Were the page still attached, this second click would switch the lock off again.
    again->ResetToNil();
    again->SB_Lock->click();
    again->UpdateData(); // detached: writes nothing
    EXPECT_TRUE(axe(1).KeepSamePenColor);
}

TEST_F(AxisPage, CurveColourFollowsTheAxisOnlyWhileLocked) {
    TPXAxe& a = axe(0);
    for (const bool locked : {false, true}) {
        a.KeepSamePenColor = locked;
        a.AxePen.Color = platform::clBlue;
        a.TracePen.Color = platform::clBlue;
        auto page = open(a);
        // The handler stands in for the user in the pen dialog. It has to be queued before the
        // click, which opens the dialog and handles its result before returning.
        dialogs.handlers.push_back([](QDialog* d) {
            qobject_cast<TFPX_Dlg_Pen*>(d)->ThePen->Color = platform::clRed;
            return int(QDialog::Accepted);
        });
        page->Button6->click();
        EXPECT_EQ(a.TracePen.Color, platform::clRed);
        // Button6 edits the trace pen and Button5 the axis pen. Locked, either colour is copied to
        // the other pen; unlocked, the first pass ends with a green axis and a red trace.
        EXPECT_EQ(a.AxePen.Color, locked ? platform::clRed : platform::clBlue) << locked;
        dialogs.handlers.push_back([](QDialog* d) {
            qobject_cast<TFPX_Dlg_Pen*>(d)->ThePen->Color = platform::clGreen;
            return int(QDialog::Accepted);
        });
        page->Button5->click();
        EXPECT_EQ(a.AxePen.Color, platform::clGreen);
        EXPECT_EQ(a.TracePen.Color, locked ? platform::clGreen : platform::clRed) << locked;
    }
}

TEST_F(AxisPage, FontFramesAreAppliedByUpdateData) {
    TPXAxe& a = axe(0);
    a.Font.setSize(9);
    auto page = open(a);
    page->SetupData(); // filled again: still one frame per tab
    const auto frames = page->TabFontText->findChildren<TFPX_Font_Edit*>(Qt::FindDirectChildrenOnly);
    // Stops the test here if the count is wrong, since frames[0] is used below.
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(page->TabFontValue->findChildren<TFPX_Font_Edit*>(Qt::FindDirectChildrenOnly).size(), 1);
    auto* size = frames[0]->findChild<QSpinBox*>("ESize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->value(), 9);
    size->setValue(14);
    EXPECT_EQ(a.Font.size(), 9); // the size reaches the axis with UpdateData
    page->UpdateData();
    EXPECT_EQ(a.Font.size(), 14);
}

TEST_F(AxisPage, LinkedAxesAreSelectedByIdentifier) {
    // A right axis runs in the same direction as axis 0, so open() lists it in both combo boxes.
    TPXAxe* extra = chart()->Axeslist.Add(AK_Right);
    axe(0).SubDivAxe = extra->IDAsse;
    axe(0).ConvAxe_Rif = axe(0).IDAsse;
    axe(0).RangeConvExp = "X*2";
    auto page = open(axe(0));
    EXPECT_EQ(page->CB_SubDivAxe->currentText(), extra->Name);
    EXPECT_EQ(page->CB_ConvAxe->currentText(), axe(0).Name);
    EXPECT_TRUE(page->ED_ConvUM->isEnabled());
    // Entry 0 is the choice of no axis: it disables the unit edit and is stored as -1, but the
    // conversion expression is kept.
    page->CB_ConvAxe->setCurrentIndex(0);
    EXPECT_FALSE(page->ED_ConvUM->isEnabled());
    page->UpdateData();
    EXPECT_EQ(axe(0).SubDivAxe, extra->IDAsse);
    EXPECT_EQ(axe(0).ConvAxe_Rif, -1);
    EXPECT_EQ(axe(0).RangeConvExp, "X*2");
}

TEST_F(AxisPage, PositionDialogAnswersTheChosenSide) {
    TFPXC_DLGAxePos dialog;
    EXPECT_EQ(dialog.kind(), AK_Left);
    EXPECT_EQ(dialog.windowTitle(), "Definisci asse");
    // The dialog is never executed; kind() follows the checked button directly.
    dialog.items->button(3)->click();
    EXPECT_EQ(dialog.kind(), AK_Bottom);
}

TEST(AxisValueText, CheckedReadingRefusesWhatIsNoValue) {
    const QChar t = platform::formatSettings().timeSeparator;
    const QString hms = QString("hh") + t + "nn" + t + "ss";
    // The result depends on the kind, not only on the text: one hour and five seconds give 3605 in
    // seconds, while two seconds give 2000 in milliseconds below.
    EXPECT_EQ(TryTextToAxeValue(FK_SecondsNum, hms, QString("01") + t + "00" + t + "05"), 3605.0);
    EXPECT_EQ(TryTextToAxeValue(FK_MillisecNum, hms, QString("00") + t + "00" + t + "02"), 2000.0);
    EXPECT_FALSE(TryTextToAxeValue(FK_SecondsNum, hms, QString("1x") + t + "00"));
    EXPECT_FALSE(TryTextToAxeValue(FK_SecondsNum, hms, ""));
    EXPECT_FALSE(TryTextToAxeValue(FK_Value, "0.0", "abc"));
    const QChar d = platform::formatSettings().dateSeparator;
    // The text fits the format, but February has no day 31, so matching the pattern alone isn't
    // enough.
    EXPECT_FALSE(TryTextToAxeValue(FK_DateTime, QString("dd") + d + "mm" + d + "yyyy",
                                   QString("31") + d + "02" + d + "2023"));
    // The unchecked reading keeps giving 0 for its callers.
    EXPECT_EQ(TextToAxeValue(FK_Value, "0.0", "abc"), 0.0);
}
