// Both languages on every page of the editor and on both steps of the wizard. With
// VARNOK_SCREENSHOTS set to a folder, each state is also saved there as a PNG to look at.

#include "WindowFixture.h"

#include "chart/editors/RadioGroupBox.h"
#include "chart/editors/TFAxe_Dlg.h"
#include "chart/editors/TFChartEditor.h"
#include "chart/editors/TFPyxchart_Wizard.h"
#include "chart/editors/TFrm_SeriesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Walks both windows through their pages once per language; the captions are checked by the test,
// the pictures are for the eye.
class Languages : public WindowFixture {
protected:
    void save(QWidget& w, const QString& name) {
        const QString dir = qEnvironmentVariable("VARNOK_SCREENSHOTS");
        // Runs before the folder is looked at, so layout and painting happen in an ordinary run
        // too, not just when pictures are wanted.
        QApplication::processEvents();
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(name + ".png"));
    }
};

} // namespace

TEST_F(Languages, EditorPagesAndWizardSpeakTheChosenLanguage) {
    // One row holds everything that depends on the language: the number for setLanguage, the
    // suffix for picture names, and the captions expected in each window.
    struct Expect {
        int language;
        const char* code;
        QString title, root, seriesTab, visible, axisTab, placement, wizardNext, wizardLast;
    };
    const Expect cases[] = {
        {1, "it", "Definisci grafico", "Grafico", "Impostazioni", "Visibile", "Opzioni", "A destra", "Avanti",
         "Termina"},
        {2, "en", "Define chart", "Chart", "Setup", "Visible", "Options", "On Right", "Next", "Terminated"},
    };
    chart()->Axeslist.GetAxes(0)->Kind = AK_Right;
    for (const Expect& e : cases) {
        // Set before the windows are constructed. Both are built anew in each pass, so the test
        // covers captions chosen at creation, not a change of language in an open window.
        setLanguage(e.language);
        TFChartEditor w(&report);
        w.Chart()->Assign(*chartObject);
        w.BuildTree();
        w.show();
        EXPECT_EQ(w.windowTitle(), e.title);
        EXPECT_EQ(w.rootNode()->text(0), e.root);
        w.selectNode(w.rootNode());
        save(w, QString("editor_chart_%1").arg(e.code));
        w.selectNode(w.seriesFolder()->child(0));
        TFrm_SeriesDlg* s = w.seriesPage();
        EXPECT_EQ(s->PC1->tabText(0), e.seriesTab);
        EXPECT_EQ(s->CB_Visible->text(), e.visible);
        for (int t = 0; t < s->PC1->count(); ++t) {
            s->PC1->setCurrentIndex(t);
            save(w, QString("editor_series%1_%2").arg(t).arg(e.code));
        }
        w.selectNode(w.axesFolder()->child(0));
        TFAxe_Dlg* a = w.axisPage();
        EXPECT_EQ(a->PC1->tabText(0), e.axisTab);
        EXPECT_EQ(a->RG_Tipo->item(1)->text(), e.placement);
        for (int t = 0; t < a->PC1->count(); ++t) {
            a->PC1->setCurrentIndex(t);
            save(w, QString("editor_axis%1_%2").arg(t).arg(e.code));
        }
        // PC2 lies on the third tab of PC1, so that tab must be in front before the inner ones are
        // pictured. The inner loop starts at 1 because the loop above has already saved this tab
        // once.
        a->PC1->setCurrentIndex(2);
        for (int t = 1; t < a->PC2->count(); ++t) {
            a->PC2->setCurrentIndex(t);
            save(w, QString("editor_axis2_%1_%2").arg(t).arg(e.code));
        }
        // The pages remember their last tabs, so both controls go back to the first; the next
        // language then starts from the same state.
        a->PC1->setCurrentIndex(0);
        a->PC2->setCurrentIndex(0);
        w.selectNode(w.axesFolder());
        save(w, QString("editor_axes_%1").arg(e.code));
        w.hide();

        TFPyxchart_Wizard wizard;
        auto copy = std::make_unique<TfrxPX_Chart>();
        // The copy learns of the report without becoming one of its objects, and does so before
        // Assign fills it.
        copy->SetDetachedReport(&report);
        copy->Assign(*chartObject);
        // Ownership moves to the wizard here, so `copy` is null afterwards and must not be used
        // again.
        wizard.setChart(std::move(copy));
        wizard.setReport(&report);
        wizard.show();
        EXPECT_EQ(wizard.windowTitle(), "Chart Wizard");
        EXPECT_EQ(wizard.Btn_Next->text(), e.wizardNext);
        wizard.clickCell(wizard.GRID_ASSI, 0, 1);
        save(wizard, QString("wizard_axes_%1").arg(e.code));
        wizard.Next();
        // The same button changes its caption on the last step, where pressing it would end the
        // wizard; the test therefore stops at this step and hides the window.
        EXPECT_EQ(wizard.Btn_Next->text(), e.wizardLast);
        wizard.AddSeries();
        wizard.clickCell(wizard.Grid_Curve, 1, 2);
        save(wizard, QString("wizard_series_%1").arg(e.code));
        wizard.hide();
    }
}
