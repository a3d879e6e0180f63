/*
 * Builds modal dialogs on the stack, fills their widgets from the caller's object or reference
 * arguments, and runs them through dialogProvider().exec(). The values are written back only after
 * exec() returns Accepted, so a cancelled dialog leaves them as they were. Widgets are created
 * with new but belong to the dialog, directly or through its layouts, and are deleted with it when
 * the function returns. Start values are set before signals are connected, so loading a dialog
 * does not set off the handlers meant for user input. The preview differs: it prepares the report
 * first and has no settings to write back.
 */
#include "platform/report/designer/DesignerDialogs.h"

#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/widgets/DialogProvider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::designer {

namespace {

// Ok ends the dialog with Accepted and Cancel with Rejected, which is what the callers test after
// exec(). The box belongs to d, but the caller still has to add it to a layout, after the other
// content to have it at the bottom.
QDialogButtonBox* okCancel(QDialog* d) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    box->setObjectName(QStringLiteral("Buttons"));
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// The order of calls matters: a new spin box stops at 99.99, so a value of 210 set before the
// range would be cut to that. Values outside 0 to max are clamped, and one decimal is kept, so
// 12.34 is shown and read back as 12.3. Paper and column sizes use the default limit, margins pass
// 500.
QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double value, double max = 2000) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(value);
    return s;
}

// The code is the value the page stores; w and h are the upright size in millimetres, with w the
// shorter side. Landscape pages get the two swapped when the size is applied.
struct Paper {
    const char* name;
    int code;
    double w, h;
};
// Rows are looked up by code, so codes must be unique and differ from 256, which the page dialog
// uses for custom paper. A row added here shows up in that dialog without further changes.
const Paper kPapers[] = {{"A4", 9, 210, 297},
                         {"A3", 8, 297, 420},
                         {"A5", 11, 148, 210},
                         {"Letter", 1, 215.9, 279.4},
                         {"Legal", 5, 215.9, 355.6}};

} // namespace

// The text passes through a plain-text editor, so markup in it stays literal and lines come back
// separated by single line feeds. Ok returns true even when nothing was edited.
bool editTextDialog(QWidget* parent, const QString& caption, QString& text) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TextEditDialog"));
    d.setWindowTitle(caption);
    auto* edit = new QPlainTextEdit(&d);
    edit->setObjectName(QStringLiteral("Text"));
    edit->setPlainText(text);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(edit);
    l->addWidget(okCancel(&d));
    d.resize(480, 320);
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    text = edit->toPlainText();
    return true;
}

// On Ok both values are written: dataSet becomes the chosen alias or an empty string, and rows
// takes the number in the box even while a chosen data set has it disabled.
bool bandDataDialog(ReportDesigner* designer, const Report& report, QString& dataSet, int& rows) {
    QDialog d(designer);
    d.setObjectName(QStringLiteral("BandDataDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("BandDataTitle")));
    auto* sets = new QComboBox(&d);
    sets->setObjectName(QStringLiteral("DataSet"));
    // Carries an empty string as its data, which is what comes back as dataSet. It must stay at
    // index 0, because the fallback selection and follow() both rely on that position.
    sets->addItem(designer->text(QStringLiteral("NoDataSet")), QString());
    for (const QString& alias : report.GetDataSetList())
        sets->addItem(alias, alias);
    // MatchFixedString ignores case, so a stored "orders" finds the alias "Orders", and Ok then
    // returns the spelling of the list. An alias that is not in the list selects the first entry,
    // so Ok returns an empty data set.
    const int at = sets->findData(dataSet, Qt::UserRole, Qt::MatchFixedString);
    sets->setCurrentIndex(at >= 0 ? at : 0);
    auto* count = new QSpinBox(&d);
    count->setObjectName(QStringLiteral("RowCount"));
    // Set before the value, since a new spin box stops at 99 and would cut 500 rows down to that.
    count->setRange(0, 100000);
    count->setValue(rows);
    auto follow = [sets, count] { count->setEnabled(sets->currentIndex() == 0); };
    QObject::connect(sets, &QComboBox::currentIndexChanged, &d, follow);
    // The index was set before the signal was connected, so the first enabled state has to be
    // worked out by hand.
    follow();
    auto* form = new QFormLayout;
    form->addRow(designer->text(QStringLiteral("DataSetLabel")), sets);
    form->addRow(designer->text(QStringLiteral("RowCountLabel")), count);
    auto* l = new QVBoxLayout(&d);
    l->addLayout(form);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    dataSet = sets->currentData().toString();
    rows = count->value();
    return true;
}

// The paper list, the two size boxes and the orientation buttons act on each other: choosing a
// paper fills in both sizes, and turning the page swaps them. On Ok all fields go to the page
// together, then the bands are resized to fit.
bool pageSettingsDialog(ReportDesigner* designer, ReportPage& page) {
    QDialog d(designer);
    d.setObjectName(QStringLiteral("PageSettingsDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("PageSettings")));
    auto* size = new QComboBox(&d);
    size->setObjectName(QStringLiteral("PaperSize"));
    for (const Paper& p : kPapers)
        size->addItem(QString::fromLatin1(p.name), p.code);
    // This code matches no row of kPapers, so choosing the entry leaves width and height alone for
    // the user to type. It has to stay last, where the fallback below looks for it.
    size->addItem(designer->text(QStringLiteral("CustomPaper")), 256);
    // A page whose code is not in the table is shown as custom paper, and Ok then stores 256 for
    // it. Its width and height are still loaded from the page.
    const int idx = size->findData(page.paperSize());
    size->setCurrentIndex(idx >= 0 ? idx : size->count() - 1);
    auto* w = mmBox(&d, "PaperWidth", page.paperWidth());
    auto* h = mmBox(&d, "PaperHeight", page.paperHeight());
    // Both radio buttons have the dialog as parent, so Qt treats them as one group and checking
    // one clears the other.
    auto* portrait = new QRadioButton(designer->text(QStringLiteral("Portrait")), &d);
    portrait->setObjectName(QStringLiteral("Portrait"));
    auto* landscape = new QRadioButton(designer->text(QStringLiteral("Landscape")), &d);
    landscape->setObjectName(QStringLiteral("Landscape"));
    (page.orientation() == ReportPage::Portrait ? portrait : landscape)->setChecked(true);
    auto* ml = mmBox(&d, "LeftMargin", page.leftMargin(), 500);
    auto* mr = mmBox(&d, "RightMargin", page.rightMargin(), 500);
    auto* mt = mmBox(&d, "TopMargin", page.topMargin(), 500);
    auto* mb = mmBox(&d, "BottomMargin", page.bottomMargin(), 500);
    auto* cols = new QSpinBox(&d);
    cols->setObjectName(QStringLiteral("Columns"));
    cols->setRange(0, 20);
    cols->setValue(page.columns());
    auto* colw = mmBox(&d, "ColumnWidth", page.columnWidth());
    // Applies the size of the chosen paper in the current orientation: A4 gives 210 x 297 upright
    // and 297 x 210 in landscape. The captures by reference hold because the dialog runs and ends
    // inside this function.
    auto sync = [&] {
        const int code = size->currentData().toInt();
        for (const Paper& p : kPapers)
            if (p.code == code) {
                const bool land = landscape->isChecked();
                w->setValue(land ? p.h : p.w);
                h->setValue(land ? p.w : p.h);
            }
    };
    QObject::connect(size, &QComboBox::currentIndexChanged, &d, sync);
    // Watching one button is enough, as it toggles whichever of the two is clicked. The sizes are
    // swapped only if they disagree with the new orientation: 210 x 297 turned to landscape
    // becomes 297 x 210, while a custom 300 x 200 is wide already and stays. A plain swap on each
    // toggle would turn that one upright.
    QObject::connect(landscape, &QRadioButton::toggled, &d, [&](bool) {
        if ((w->value() > h->value()) != landscape->isChecked()) {
            const double t = w->value();
            w->setValue(h->value());
            h->setValue(t);
        }
    });
    auto* form = new QFormLayout;
    form->addRow(designer->text(QStringLiteral("Paper")), size);
    form->addRow(designer->text(QStringLiteral("Width")), w);
    form->addRow(designer->text(QStringLiteral("Height")), h);
    auto* orient = new QHBoxLayout;
    orient->addWidget(portrait);
    orient->addWidget(landscape);
    form->addRow(designer->text(QStringLiteral("Orientation")), orient);
    form->addRow(designer->text(QStringLiteral("MarginLeft")), ml);
    form->addRow(designer->text(QStringLiteral("MarginRight")), mr);
    form->addRow(designer->text(QStringLiteral("MarginTop")), mt);
    form->addRow(designer->text(QStringLiteral("MarginBottom")), mb);
    form->addRow(designer->text(QStringLiteral("Columns")), cols);
    form->addRow(designer->text(QStringLiteral("ColumnWidth")), colw);
    auto* l = new QVBoxLayout(&d);
    l->addLayout(form);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    // The setters run before the band loop, so that printableWidth() is read from a page that
    // already has its new paper, orientation and margins.
    page.setPaperSize(size->currentData().toInt());
    page.setPaperWidth(w->value());
    page.setPaperHeight(h->value());
    page.setOrientation(landscape->isChecked() ? ReportPage::Landscape : ReportPage::Portrait);
    page.setLeftMargin(ml->value());
    page.setRightMargin(mr->value());
    page.setTopMargin(mt->value());
    page.setBottomMargin(mb->value());
    page.setColumns(cols->value());
    page.setColumnWidth(colw->value());
    // Bands span the printable width.
    for (Band* b : page.bands())
        b->setWidth(page.printableWidth());
    return true;
}

// Ok writes all three settings and returns true even if none was changed. The name is passed on as
// typed, without trimming.
bool reportOptionsDialog(ReportDesigner* designer, Report& report) {
    QDialog d(designer);
    d.setObjectName(QStringLiteral("ReportOptionsDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("ReportOptions")));
    auto* name = new QLineEdit(report.reportName(), &d);
    name->setObjectName(QStringLiteral("ReportName"));
    auto* dbl = new QCheckBox(designer->text(QStringLiteral("DoublePass")), &d);
    dbl->setObjectName(QStringLiteral("DoublePass"));
    dbl->setChecked(report.doublePass());
    auto* silent = new QCheckBox(designer->text(QStringLiteral("SilentMode")), &d);
    silent->setObjectName(QStringLiteral("SilentMode"));
    silent->setChecked(report.silentMode());
    auto* form = new QFormLayout;
    form->addRow(designer->text(QStringLiteral("Name")), name);
    form->addRow(dbl);
    form->addRow(silent);
    auto* l = new QVBoxLayout(&d);
    l->addLayout(form);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    report.setReportName(name->text());
    report.setDoublePass(dbl->isChecked());
    report.setSilentMode(silent->isChecked());
    return true;
}

// Shows the list as one line per variable and rebuilds it from the lines on Ok. The form of a line
// is not checked here, so text without an equals sign is passed on too.
bool reportVariablesDialog(ReportDesigner* designer, Report& report) {
    QString text = report.variables().join(QLatin1Char('\n'));
    QDialog d(designer);
    d.setObjectName(QStringLiteral("VariablesDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("VariablesTitle")));
    auto* hint = new QLabel(designer->text(QStringLiteral("VariablesHint")), &d);
    auto* edit = new QPlainTextEdit(text, &d);
    edit->setObjectName(QStringLiteral("Variables"));
    auto* l = new QVBoxLayout(&d);
    l->addWidget(hint);
    l->addWidget(edit);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    QStringList lines;
    for (const QString& line : edit->toPlainText().split(QLatin1Char('\n'))) {
        // Blank lines and outer spaces are dropped: "a=1", an empty line and "  b=2 " give the two
        // entries "a=1" and "b=2".
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    // Replaces the whole list, so a line deleted in the editor removes its variable, and the order
    // of the lines becomes the order of the list.
    report.setVariables(lines);
    return true;
}

// Works in two passes over the same objects: the first finds which aliases are in use, the second
// clears the references to those the user unchecked. The data sets themselves are not removed. Ok
// returns true only if at least one reference was cleared.
bool reportDataDialog(ReportDesigner* designer, Report& report) {
    QDialog d(designer);
    d.setObjectName(QStringLiteral("ReportDataDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("ReportDataTitle")));
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("DataSets"));
    // Taken once and used again after the dialog closes, so the pointers must stay valid while it
    // is open.
    QList<ReportComponent*> users = report.allObjects();
    for (ReportDataSet* ds : report.dataSets()) {
        const QString alias = report.GetAlias(ds);
        bool used = false;
        for (ReportComponent* c : users) {
            // Looked up by name, so any component type can take part. One without such a property
            // yields an invalid value and is skipped; otherwise its empty text could match an
            // empty alias.
            const QVariant v = c->property("DataSet");
            if (v.isValid() && v.toString().compare(alias, Qt::CaseInsensitive) == 0)
                used = true;
        }
        auto* it = new QListWidgetItem(alias, list);
        // Without the selectable flag a row reacts only through its check box.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(used ? Qt::Checked : Qt::Unchecked);
        // Remembers the state at opening, so that Ok can tell a box the user cleared from one that
        // was never checked.
        it->setData(Qt::UserRole, used);
    }
    auto* l = new QVBoxLayout(&d);
    l->addWidget(list);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    bool changed = false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* it = list->item(i);
        // Only a change from checked to unchecked has an effect. Checking an unused data set does
        // nothing, as there is no component to assign it to.
        if (it->data(Qt::UserRole).toBool() && it->checkState() != Qt::Checked) {
            // No longer used: bands and views stop naming it.
            for (ReportComponent* c : users) {
                const QVariant v = c->property("DataSet");
                // Ignores case just like the first pass; a stricter test here would leave behind
                // references that had made the box checked.
                if (v.isValid() && v.toString().compare(it->text(), Qt::CaseInsensitive) == 0) {
                    c->setProperty("DataSet", QString());
                    changed = true;
                }
            }
        }
    }
    return changed;
}

// The grid's visibility is passed apart from the settings, and both are updated on Ok. Neither is
// applied to a view here, so the caller has to do that when true comes back.
bool designerOptionsDialog(ReportDesigner* designer, DesignerSettings& settings, bool& showGrid) {
    QDialog d(designer);
    d.setObjectName(QStringLiteral("DesignerOptionsDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("DesignerOptions")));
    auto* step = new QDoubleSpinBox(&d);
    step->setObjectName(QStringLiteral("GridStep"));
    // The lower limit keeps the step above zero, so code that divides by it gets a usable value
    // from this dialog.
    step->setRange(0.5, 100);
    step->setDecimals(1);
    step->setSuffix(QStringLiteral(" px"));
    step->setValue(settings.gridStep);
    auto* snap = new QCheckBox(designer->text(QStringLiteral("SnapToGrid")), &d);
    snap->setObjectName(QStringLiteral("SnapToGrid"));
    snap->setChecked(settings.snapToGrid);
    auto* grid = new QCheckBox(designer->text(QStringLiteral("ShowGrid")), &d);
    grid->setObjectName(QStringLiteral("ShowGrid"));
    grid->setChecked(showGrid);
    auto* form = new QFormLayout;
    form->addRow(designer->text(QStringLiteral("GridStep")), step);
    form->addRow(snap);
    form->addRow(grid);
    auto* l = new QVBoxLayout(&d);
    l->addLayout(form);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted)
        return false;
    settings.gridStep = step->value();
    settings.snapToGrid = snap->isChecked();
    showGrid = grid->isChecked();
    return true;
}

// One layout serves both finding and replacing. An empty search text counts as a cancel even on
// Ok: the function returns false and leaves the three references unchanged.
bool findDialog(ReportDesigner* designer, bool replace, QString& text, QString& replacement,
                bool& caseSensitive) {
    QDialog d(designer);
    d.setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    d.setWindowTitle(designer->text(replace ? QStringLiteral("ReplaceTitle") : QStringLiteral("FindTitle")));
    auto* find = new QLineEdit(text, &d);
    find->setObjectName(QStringLiteral("FindText"));
    // Created in both modes, so the replacement can be read back the same way; in find mode it
    // returns the text it was given. Outside the form it must be hidden, or it would show in the
    // dialog's corner on top of the other widgets.
    auto* repl = new QLineEdit(replacement, &d);
    repl->setObjectName(QStringLiteral("ReplaceText"));
    auto* cs = new QCheckBox(designer->text(QStringLiteral("CaseSensitive")), &d);
    cs->setObjectName(QStringLiteral("CaseSensitive"));
    cs->setChecked(caseSensitive);
    auto* form = new QFormLayout;
    form->addRow(designer->text(QStringLiteral("FindWhat")), find);
    if (replace)
        form->addRow(designer->text(QStringLiteral("ReplaceWith")), repl);
    else
        repl->hide();
    form->addRow(cs);
    auto* l = new QVBoxLayout(&d);
    l->addLayout(form);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted || find->text().isEmpty())
        return false;
    text = find->text();
    replacement = repl->text();
    caseSensitive = cs->isChecked();
    return true;
}

// Each row carries its result as user data, so the return value does not depend on the translated
// labels. The fixed rows come first and the templates follow in the order given.
QString newItemDialog(ReportDesigner* designer, const QStringList& templates, bool allowDialog) {
    QDialog d(designer);
    d.setObjectName(QStringLiteral("NewItemDialog"));
    d.setWindowTitle(designer->text(QStringLiteral("NewItemTitle")));
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("Items"));
    auto* page = new QListWidgetItem(designer->text(QStringLiteral("NewItemPage")), list);
    page->setData(Qt::UserRole, QStringLiteral("page"));
    if (allowDialog) {
        auto* dlg = new QListWidgetItem(designer->text(QStringLiteral("NewItemDialogPage")), list);
        dlg->setData(Qt::UserRole, QStringLiteral("dialog"));
    }
    for (const QString& t : templates) {
        // The label drops the folder and the last extension only: "forms/Invoice.v2.xml" is listed
        // as "Invoice.v2". Templates of the same name in different folders look alike, and the
        // tooltip with the full path tells them apart.
        auto* it = new QListWidgetItem(QFileInfo(t).completeBaseName(), list);
        it->setData(Qt::UserRole, t);
        it->setToolTip(t);
    }
    // The page row always exists, so Ok has a selection from the start.
    list->setCurrentRow(0);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(list);
    l->addWidget(okCancel(&d));
    if (dialogProvider().exec(&d) != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->data(Qt::UserRole).toString();
}

void previewDialog(ReportDesigner* designer, Report& report) {
    // Declared before the dialog on purpose: locals are destroyed in reverse order, so the
    // preview, which is given a pointer to the engine, goes first.
    ReportEngine engine(&report);
    if (!engine.PrepareReport())
        return; // the engine reported why
    QDialog d(designer);
    d.setObjectName(QStringLiteral("DesignerPreview"));
    d.setWindowTitle(designer->text(QStringLiteral("PreviewTitle")));
    auto* preview = new ReportPreview(&d);
    preview->setObjectName(QStringLiteral("Preview"));
    preview->setEngine(&engine);
    // Zoom and page navigation only.
    auto* bar = new QHBoxLayout;
    // Adds each button to the bar at once, so the order of the calls, with the page label between
    // them, is the order on screen. The handlers capture the preview pointer by value and do not
    // depend on this helper.
    auto button = [&](const char* name, const QString& text, auto fn) {
        auto* b = new QToolButton(&d);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        QObject::connect(b, &QToolButton::clicked, &d, fn);
        bar->addWidget(b);
        return b;
    };
    button("First", QStringLiteral("|<"), [preview] { preview->First(); });
    button("Prior", QStringLiteral("<"), [preview] { preview->Prior(); });
    auto* pageLabel = new QLabel(&d);
    pageLabel->setObjectName(QStringLiteral("PageLabel"));
    bar->addWidget(pageLabel);
    button("Next", QStringLiteral(">"), [preview] { preview->Next(); });
    button("Last", QStringLiteral(">|"), [preview] { preview->Last(); });
    bar->addSpacing(16);
    // Zooming in and out uses the same factor, so the steps cancel out: 1.0 goes to 1.25 and back
    // to 1.0.
    button("ZoomOut", QStringLiteral("-"), [preview] { preview->setZoom(preview->zoom() / 1.25); });
    button("ZoomIn", QStringLiteral("+"), [preview] { preview->setZoom(preview->zoom() * 1.25); });
    button("PageWidth", designer->text(QStringLiteral("ZoomPageWidth")),
           [preview] { preview->setZoomMode(ReportPreview::ZoomMode::PageWidth); });
    button("WholePage", designer->text(QStringLiteral("ZoomWholePage")),
           [preview] { preview->setZoomMode(ReportPreview::ZoomMode::WholePage); });
    bar->addStretch(1);
    auto showPage = [preview, pageLabel] {
        pageLabel->setText(QStringLiteral("%1 / %2").arg(preview->pageNo()).arg(preview->pageCount()));
    };
    QObject::connect(preview, &ReportPreview::pageChanged, &d, showPage);
    // The engine was set before the signal was connected, so the label needs this first update.
    showPage();
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    // Close has the reject role in Qt, so the box emits rejected. The result of exec() is not
    // used.
    QObject::connect(close, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* l = new QVBoxLayout(&d);
    l->addLayout(bar);
    l->addWidget(preview, 1);
    l->addWidget(close);
    d.resize(900, 700);
    dialogProvider().exec(&d);
}

} // namespace platform::designer
