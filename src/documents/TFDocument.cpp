/*
 * Wraps one document panel in an MDI sub-window and turns menu commands, keys and wheel turns into
 * calls on that panel. The constructor builds the panel and the menus and then applies the
 * translation table; Init loads the tests and sets both titles. The panel holds the configuration
 * and the changed flag: saving calls Update_Configuration before writing and clears the flag after
 * a successful write, and closing asks first while the flag is set. Menu commands run through one
 * wrapper that shows a thrown exception as an error message. Documents are written as
 * configuration first and test data after it, and are read back in that order.
 */
#include "documents/TFDocument.h"

#include "documents/ProgramIcon.h"

#include "documents/FileUtils.h"
#include "documents/TDBMaster.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "documents/UserData.h"
#include "documents/VnkDocumentFile.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Report.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/FileDialogFilter.h"
#include "platform/widgets/MessageSink.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Creates the folder, with its missing parents, on each call, so the path can serve at once as a
// dialog's start folder or a save target. SaveMIClick appends a bare file name to the result and
// therefore relies on the path ending in a separator.
QString folderOf(const QString& relative) {
    const QString folder = GetUserDataPath(relative);
    QDir().mkpath(folder);
    return folder;
}

// The file-name part of a path up to its first period.
QString titleOf(const QString& path) {
    // The cut is at the first period, not the last: "C:/cfg/Base.v2.CFG" gives "Base". A name
    // without a period is returned whole.
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

// Captions are keyed by the object names that buildMenus gives to its menus and actions, so
// renaming one means changing both places. The IDS entries are read through Text(). In each entry
// the Italian text comes before the English one.
const platform::TranslationTable& TFDocument::texts() {
    // The static reference registers the table once, on the first call, and later windows share
    // it. Two entries are incomplete by themselves: IDS_0 must keep its %s in both languages,
    // because Deletepage1Click puts the tab's text there, and IDS_18 ends in an open "(*" that
    // configurationFilter closes.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDocument"))
            .addText(QStringLiteral("IDS_0"),
                     QStringLiteral("Vuoi eliminare la sezione %s dal presente documento?"),
                     QStringLiteral("Do you want to delete %s section from this document?"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Attenzione sezione non valida!"),
                     QStringLiteral("Attention section invalid!"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Attenzione deve esistere almeno una sezione"),
                     QStringLiteral("Be careful, there must be at least one section"))
            .addText(QStringLiteral("IDS_5"),
                     QStringLiteral("Attenzione il documento \u00e8 cambiato vuoi uscire senza salvare?"),
                     QStringLiteral("The document has changed! Do you want to exit without saving it?"))
            .addText(QStringLiteral("IDS_18"), QStringLiteral("Configurations files (*"),
                     QStringLiteral("Configuration files (*"))
            .addText(QStringLiteral("IDS_20"), QStringLiteral("Nuova sezione"), QStringLiteral("New section"))
            .addText(QStringLiteral("IDS_21"), QStringLiteral("Inserisci nome sezione"),
                     QStringLiteral("Insert section name"))
            .addText(QStringLiteral("IDS_22"), QStringLiteral("La sezione non esiste!"),
                     QStringLiteral("Section doesn't exists"))
            .addText(QStringLiteral("IDS_41"), QStringLiteral("Unisci"), QStringLiteral("Combine"))
            .addText(QStringLiteral("IDS_45"), QStringLiteral("Occorre seleziona pi\u00f9 di una sezione!"),
                     QStringLiteral("You need to select more than one section!"))
            .addText(QStringLiteral("IDS_49"), QStringLiteral("Configurazione:"),
                     QStringLiteral("Configuration:"))
            .addCaption(QStringLiteral("Doc1"), QStringLiteral("&Documento"), QStringLiteral("&Document"))
            .addCaption(QStringLiteral("Salvadocumento2"), QStringLiteral("Salva &Documento..."),
                        QStringLiteral("Save &Document..."))
            .addCaption(QStringLiteral("Configurazioni1"), QStringLiteral("Configurazioni"),
                        QStringLiteral("Setup"))
            .addCaption(QStringLiteral("OpenMI"), QStringLiteral("C&arica..."), QStringLiteral("&Load..."))
            .addCaption(QStringLiteral("SaveMI"), QStringLiteral("Sa&lva"), QStringLiteral("Sa&ve..."))
            .addCaption(QStringLiteral("SaveasMI"), QStringLiteral("Salva con &nome..."),
                        QStringLiteral("Save with &name..."))
            .addCaption(QStringLiteral("Print1"), QStringLiteral("Stam&pa..."), QStringLiteral("Print..."))
            .addCaption(QStringLiteral("Esportasezione1"), QStringLiteral("Esporta sezione..."),
                        QStringLiteral("E&xport section..."))
            .addCaption(QStringLiteral("Importareport1"), QStringLiteral("&Importa sezione..."),
                        QStringLiteral("&Import section..."))
            .addCaption(QStringLiteral("Esporta1"), QStringLiteral("Converti"), QStringLiteral("Conve&rt"))
            .addCaption(QStringLiteral("Excel20001"), QStringLiteral("Microsoft Excel 2000"),
                        QStringLiteral("Microsoft Excel 2000"))
            .addCaption(QStringLiteral("Excel20071"), QStringLiteral("Microsoft Excel 2007"),
                        QStringLiteral("Microsoft Excel 2007"))
            .addCaption(QStringLiteral("PDF1"), QStringLiteral("PDF..."), QStringLiteral("PDF..."))
            .addCaption(QStringLiteral("XML1"), QStringLiteral("XML..."), QStringLiteral("XML..."))
            .addCaption(QStringLiteral("ExitMI"), QStringLiteral("C&hiudi"), QStringLiteral("&Close..."))
            .addCaption(QStringLiteral("Report1"), QStringLiteral("&Impostazioni"), QStringLiteral("&Setup"))
            .addCaption(QStringLiteral("Designer2"), QStringLiteral("&Editor Configurazione"),
                        QStringLiteral("Configuration editor"))
            .addCaption(QStringLiteral("ModificaDati1"), QStringLiteral("Editor &Valori..."),
                        QStringLiteral("Data editor..."))
            .addCaption(QStringLiteral("ModificaFontedati1"), QStringLiteral("Modifica &Fonte dati..."),
                        QStringLiteral("Modify data source..."))
            .addCaption(QStringLiteral("Addpage1"), QStringLiteral("&Aggiungi sezione"),
                        QStringLiteral("&Add section"))
            .addCaption(QStringLiteral("Deletepage1"), QStringLiteral("Elimina se&zione"),
                        QStringLiteral("Delete section"))
            .addCaption(QStringLiteral("Com1"), QStringLiteral("Combina &sezioni..."),
                        QStringLiteral("Combine sections..."))
            .addCaption(QStringLiteral("Help1"), QStringLiteral("&Help"), QStringLiteral("&Help"))
            .addCaption(QStringLiteral("NextSectionMI"), QStringLiteral("Sezione &successiva"),
                        QStringLiteral("&Next section"))
            .addCaption(QStringLiteral("PriorSectionMI"), QStringLiteral("Sezione pr&ecedente"),
                        QStringLiteral("Pre&vious section"))
            .addCaption(QStringLiteral("NextWindowMI"), QStringLiteral("&Finestra successiva"),
                        QStringLiteral("Next &window"))
            .addCaption(QStringLiteral("HelpContents1"), QStringLiteral("Help Contents..."),
                        QStringLiteral("Help Contents...")));
    return table;
}

void TFDocument::showSection(int step) {
    QTabBar* tabs = m_panel->DocPages();
    // The inner max keeps the upper bound at 0 or more when there are no tabs, since std::clamp
    // needs its low bound not to exceed the high one. With three tabs and the last one shown, a
    // step of +1 gives clamp(3, 0, 2) = 2, which is the current index, so nothing happens; the
    // sections do not wrap round.
    const int index = std::clamp(tabs->currentIndex() + step, 0, std::max(0, tabs->count() - 1));
    if (index != tabs->currentIndex())
        tabs->setCurrentIndex(index);
}

// The id doubles as the default, so a text absent from the table shows up as its id instead of as
// an empty string.
QString TFDocument::Text(const QString& id) const {
    return m_texts->GetTextOrDefault(id, id);
}

// The base class is built without a parent on purpose: the parent is looked at only at the end,
// when it is known whether it is an MDI area that has to take the window in.
TFDocument::TFDocument(QWidget* parent) : QMdiSubWindow(nullptr) {
    setObjectName(QStringLiteral("TFDocument"));
    setWindowIcon(ProgramIcon());
    // An accepted close also deletes the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_host = new QWidget(central);
    m_host->setObjectName(QStringLiteral("Pnl_Doc"));
    auto* hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new TF_VnkDocPanel(m_host);
    m_panel->setObjectName(QStringLiteral("VnkDoc"));
    hostLayout->addWidget(m_panel);
    layout->addWidget(m_host, 1);
    m_status = new QStatusBar(central);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    setWidget(central);

    // The menus come before the translation because their actions are created with an object name
    // only; the captions come from the table, which finds them by those names.
    buildMenus();
    m_texts = new platform::FormTranslation(this, texts());
    m_texts->setObjectName(QStringLiteral("siLang_FDocument"));
    // A new window counts as unchanged, so closing it untouched asks nothing.
    m_panel->setischanged(false);
    // The panel's Open and Save buttons are the configuration's Load and Save with name.
    connect(m_panel->OpenB(), &QAction::triggered, this, [this] { OpenMIClick(); });
    connect(m_panel->SaveB(), &QAction::triggered, this, [this] { SaveasMIClick(); });
    m_panel->frxReport1().setDestroyForms(false);

    // Its Close command carries the keys of closing (Ctrl+W, Ctrl+F4); the system menu's own item
    // keeps its place without them, so that the keys are not taken twice.
    if (QMenu* system = systemMenu())
        for (QAction* a : system->actions())
            if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)) ||
                a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                a->setShortcuts({});
    // Done last, so that the area receives a window whose content and menus are complete. A parent
    // that is not an MDI area becomes an ordinary parent widget.
    if (auto* area = qobject_cast<QMdiArea*>(parent))
        area->addSubWindow(this);
    else if (parent)
        setParent(parent);
}

TFDocument::~TFDocument() = default;

// The window owns the action, not the menu, so findChild on the window can find it by name. The
// action gets no text here.
QAction* TFDocument::addAction(QMenu* menu, const char* name) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    return a;
}

// Builds the three top menus, connects every command and finally hides some of them. The local
// helpers `menu` and `run` do the naming and the error handling, so a new command needs one line
// here and a caption in texts().
void TFDocument::buildMenus() {
    auto menu = [this](const char* name, int group) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        // The entry that stands for the menu gets a name of its own, "Doc1Menu" for the menu
        // "Doc1", so that the two can be told apart in a search by name.
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        m->setProperty("group", group);
        return m;
    };
    // Handlers such as Importareport1Click report failure by throwing, and an exception must not
    // leave a slot and travel through Qt's event loop. The handler is therefore called inside a
    // try block. It is captured by copy, because `run` and its arguments are gone by the time the
    // action is triggered.
    auto run = [this](QAction* a, auto&& f) {
        connect(a, &QAction::triggered, this, [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                commandFailed(e);
            }
        });
    };
    m_doc1 = menu("Doc1", 1);
    run(addAction(m_doc1, "Salvadocumento2"), [this] { SalvaDocumento1Click(); });
    m_configurazioni1 = menu("Configurazioni1", 1);
    m_doc1->addMenu(m_configurazioni1);
    run(addAction(m_configurazioni1, "OpenMI"), [this] { OpenMIClick(); });
    // Kept in a member because its enabled state is worked out again each time the Document menu
    // opens.
    m_saveMI = addAction(m_configurazioni1, "SaveMI");
    run(m_saveMI, [this] { SaveMIClick(); });
    run(addAction(m_configurazioni1, "SaveasMI"), [this] { SaveasMIClick(); });
    QAction* print = addAction(m_doc1, "Print1");
    print->setShortcut(QKeySequence::Print);
    run(print, [this] { m_panel->Print_Doc(); });
    QAction* exportSection = addAction(m_doc1, "Esportasezione1");
    run(exportSection, [this] { Esportasezione1Click(); });
    QAction* importSection = addAction(m_doc1, "Importareport1");
    run(importSection, [this] { Importareport1Click(); });
    m_esporta1 = menu("Esporta1", 1);
    m_doc1->addMenu(m_esporta1);
    run(addAction(m_esporta1, "Excel20001"), [this] { ExportXLS(); });
    run(addAction(m_esporta1, "Excel20071"), [this] { ExportXLSX(); });
    run(addAction(m_esporta1, "PDF1"), [this] {
        const QString name =
            platform::dialogProvider().saveFileName(this, QString(), QString(), m_lastFilter);
        if (!name.isEmpty())
            ExportPDF(ChangeExtension(name, QStringLiteral("PDF")));
    });
    QAction* xml = addAction(m_esporta1, "XML1");
    xml->setVisible(false); // by its form setting
    run(xml, [this] {
        const QString name =
            platform::dialogProvider().saveFileName(this, QString(), QString(), m_lastFilter);
        // The name goes on as chosen, since ExportXML derives two file names from it.
        if (!name.isEmpty())
            ExportXML(name);
    });
    m_doc1->addSeparator();
    QAction* nextSection = addAction(m_doc1, "NextSectionMI");
    nextSection->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    run(nextSection, [this] { showSection(+1); });
    QAction* priorSection = addAction(m_doc1, "PriorSectionMI");
    priorSection->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    run(priorSection, [this] { showSection(-1); });
    QAction* nextWindow = addAction(m_doc1, "NextWindowMI");
    nextWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // mdiArea() is null for a window that is not inside an area; the command then does nothing.
    run(nextWindow, [this] {
        if (QMdiArea* area = mdiArea())
            area->activateNextSubWindow();
    });
    m_doc1->addSeparator();
    QAction* exit = addAction(m_doc1, "ExitMI");
    exit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    // Goes through close() and so through closeEvent, which may refuse.
    run(exit, [this] { close(); });
    // Save is offered only while the configuration's file exists on disk and there is something to
    // save. Both can change at any moment, so they are checked when the menu opens, not tracked.
    // SaveMIClick still makes its own checks, because the state is as old as the last opening of
    // the menu.
    connect(m_doc1, &QMenu::aboutToShow, this, [this] {
        m_saveMI->setEnabled(QFileInfo(m_panel->CFG().Filename()).isFile() && m_panel->ischanged());
    });

    m_report1 = menu("Report1", 2);
    run(addAction(m_report1, "Designer2"), [this] { m_panel->Show_Designer(); });
    run(addAction(m_report1, "ModificaDati1"), [this] { m_panel->Show_Data_Form(); });
    run(addAction(m_report1, "ModificaFontedati1"), [this] { m_panel->Change_Fonte_Dati(); });
    m_report1->addSeparator();
    run(addAction(m_report1, "Addpage1"), [this] { Addpage1Click(); });
    run(addAction(m_report1, "Deletepage1"), [this] { Deletepage1Click(); });
    run(addAction(m_report1, "Com1"), [this] { CombineSections(); });

    m_help1 = menu("Help1", 3);
    addAction(m_help1, "HelpContents1"); // inert
    m_help1->menuAction()->setVisible(false);

    // This edition hides these commands; their handlers stay complete.
    findChild<QAction*>(QStringLiteral("Salvadocumento2"))->setVisible(false);
    // A submenu is hidden through menuAction(), its entry in the parent menu. The actions inside
    // keep their own state and can still be triggered from code. Salvadocumento2, above, has no
    // local variable and is fetched by its object name, so that name must stay the one given when
    // it was added.
    m_configurazioni1->menuAction()->setVisible(false);
    exportSection->setVisible(false);
    importSection->setVisible(false);
    m_esporta1->menuAction()->setVisible(false);
    m_report1->menuAction()->setVisible(false);
}

// The order matches the groups 1, 2 and 3. The two submenus are not listed, as they hang below the
// Document menu, and the Help menu is returned although its entry is hidden.
QList<QMenu*> TFDocument::Menus() const {
    return {m_doc1, m_report1, m_help1};
}

// The handlers build their messages with toStdString(), which gives UTF-8, so the text is decoded
// as UTF-8 here and accented file names survive.
void TFDocument::commandFailed(const std::exception& e) {
    platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
}

// A title "Base" gives "Configuration: Base" in English. The message has no timeout, so it does
// not expire by itself.
void TFDocument::ShowConfigurationTitle(const QString& title) {
    m_status->showMessage(Text(QStringLiteral("IDS_49")) + u' ' + title);
}

bool TFDocument::Init(const QStringList& files, const QString& configuration) {
    setWindowTitle(QString());
    // The panel takes all file names as one string with a line break between them. On failure
    // close() leads to the window's deletion, so a caller that gets false must drop its pointer.
    if (!m_panel->Init(files.join(QLatin1Char('\n')), configuration, false)) {
        close();
        return false;
    }
    ShowConfigurationTitle(m_panel->Doc_Title());
    QString caption;
    // Each name is followed by a space, so "a" and "b" give the caption "a b " with a space at the
    // end.
    for (const QString& file : files)
        caption += file + u' ';
    setWindowTitle(caption);
    return true;
}

void TFDocument::closeEvent(QCloseEvent* event) {
    // While the panel is preparing, the close is refused without a message and the window stays as
    // it is.
    if (m_panel->isPreparing()) {
        event->ignore();
        return;
    }
    // The question is whether to leave without saving, so Yes drops the changes. Any other answer,
    // a dismissed dialog included, keeps the window open. An unchanged document skips the
    // question.
    if (m_panel->ischanged() && platform::dialogProvider().question(this, Text(QStringLiteral("IDS_5")),
                                                                    platform::DialogProvider::YesNo) !=
                                    platform::DialogProvider::Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // The base class closes the inner widget as well and can still turn the event down.
    QMdiSubWindow::closeEvent(event);
}

void TFDocument::keyPressEvent(QKeyEvent* event) {
    // Qt::Key_Return is the main key and Qt::Key_Enter the one on the keypad; both confirm an
    // entry.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        // In an editable combo box the focus can sit on its inner line edit, whose parent is the
        // combo box, so both the box and its child are accepted.
        if (focus && (focus == m_panel->ZoomCB() || focus->parentWidget() == m_panel->ZoomCB())) {
            m_panel->ZoomCBClick();
            return;
        }
        if (focus == m_panel->PageE()) {
            m_panel->PageEClick();
            return;
        }
    }
    // Other keys, and Return with the focus elsewhere, keep the sub-window's usual handling.
    QMdiSubWindow::keyPressEvent(event);
}

void TFDocument::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 units for one notch of a common wheel. A delta of -240 gives -2 steps and
    // raises the bar's value by 20; the division drops any remainder. The scroll bar itself keeps
    // the value within its range.
    const int steps = event->angleDelta().y() / 120;
    // The scroll area is searched for at each event, below the preview. Without one the event goes
    // to the base class.
    if (auto* area = m_panel->frxPreview1()->findChild<QScrollArea*>()) {
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->value() - 10 * steps); // a step down (negative delta) moves down
        event->accept();
        return;
    }
    QMdiSubWindow::wheelEvent(event);
}

// ---- document files --------------------------------------------------------------------------------

void TFDocument::SaveDocument(const QString& fileName, int level) {
    // Brings the configuration up to date with the panel before it is written; without this call
    // the latest edits of the shown section would be left out. The changed flag is not touched
    // here: clearing it is up to the caller, once this method has returned without throwing.
    m_panel->Update_Configuration();
    // The body goes straight into the compressor and the file as it is written: it is never held whole.
    // The tests are read again on the way; if that fails, the temporary file is dropped.
    WriteVnkDocument(fileName, [this](QIODevice& body) {
        // The order is part of the file format: LoadDocument reads the configuration first and
        // takes the test files from where that reading stopped.
        m_panel->CFG().SaveToStream(body);
        m_panel->DBM().SaveFileToStream(body);
    }, level);
}

bool TFDocument::LoadDocument(const QString& fileName, QStringList& files, QString& configuration,
                              const QString& tempFolder) {
    QFile file(fileName);
    // A file that cannot be opened raises an exception, while one that opens but is not a document
    // gives false, so a caller can tell the two apart.
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    QByteArray body;
    // The same limits apply to the reading of the body and to the extraction of the files from it.
    const DocumentLimits limits = DocumentLimitsFromSettings();
    if (!ReadVnkDocumentBody(file, body, limits))
        return false;
    // The buffer works on `body` directly, so `body` has to outlive it. Its position carries over
    // from one reader to the next: after the configuration is loaded it stands at the test files.
    QBuffer stream(&body);
    stream.open(QIODevice::ReadOnly);
    TVnkConfiguration cfg;
    cfg.LoadFromStream(stream);
    // Each document gets a folder of its own, so that documents never overwrite each other's files.
    const QString temp = tempFolder.isEmpty() ? folderOf(QStringLiteral("Varnok/Temp")) : tempFolder;
    const QString folder = NewDocumentFolder(temp, fileName);
    // The configuration takes the document's own name: "Report.VNK" becomes "Report.CFG" in the
    // new folder.
    const QString cfgPath = folder + ChangeExtension(ExtractFileName(fileName), QStringLiteral(".CFG"));
    cfg.setFilename(cfgPath);
    cfg.SaveCFG(cfgPath);
    QStringList paths;
    ExtractDocumentFiles(paths, stream, folder, limits);
    // The results are handed over only after everything has been extracted. If an exception is
    // thrown earlier, the caller's variables keep their former values.
    files = paths;
    configuration = cfgPath;
    return true;
}

void TFDocument::SalvaDocumento1Click() {
    const QString name = platform::dialogProvider().saveFileName(
        this, QString(), folderOf(QStringLiteral("Varnok/Documents")),
        platform::qtFileDialogFilter(QStringLiteral("Document files (*.VNK)|*.VNK")));
    if (name.isEmpty())
        return;
    SaveDocument(ChangeExtension(name, QStringLiteral(".VNK")));
    // Reached only when SaveDocument did not throw, so after a failed save the document still
    // counts as changed.
    m_panel->setischanged(false);
}

// ---- configuration -----------------------------------------------------------------------------------

QString TFDocument::configurationFilter() const {
    // The English result is "Configuration files (*.CFG)|*.CFG", a description and a pattern
    // divided by a bar. qtFileDialogFilter turns that form into the one Qt's dialogs take.
    return Text(QStringLiteral("IDS_18")) + QStringLiteral(".CFG") + QStringLiteral(")|*") +
           QStringLiteral(".CFG");
}

void TFDocument::OpenMIClick() {
    const QString current = m_panel->CFG().Filename();
    // The dialog starts at the current configuration if its file still exists, otherwise in the
    // user's configuration folder, which is created if need be.
    const QString start =
        QFileInfo(current).isFile() ? current : folderOf(QStringLiteral("Varnok/Configurations"));
    // The filter is kept in the member because the section export and import dialogs, and those
    // for PDF and XML, pass it on as well.
    m_lastFilter = platform::qtFileDialogFilter(configurationFilter());
    const QString file = platform::dialogProvider().openFileName(this, QString(), start, m_lastFilter);
    if (file.isEmpty())
        return;
    m_panel->open_Configuration(file);
    // The title is read back from the panel after opening, so the status line shows what the panel
    // now holds.
    ShowConfigurationTitle(m_panel->Doc_Title());
}

void TFDocument::SaveMIClick() {
    if (m_panel->isPreparing())
        return;
    // Only the file name is used from here on; the folder the configuration was loaded from does
    // not decide where it is saved.
    const QString name = ExtractFileName(m_panel->CFG().Filename());
    const QString configurations = folderOf(QStringLiteral("Varnok/Configurations"));
    const QString remote = ReadSetupString(QStringLiteral("Setup"), QStringLiteral("REMOTE_CFG_PATH"));
    QString target = configurations + name;
    // The shared folder wins only if it already holds a file of this name. With "Base.CFG", an
    // existing Base.CFG there is the target; otherwise the target is Base.CFG in the user's own
    // folder.
    if (!remote.isEmpty() && QFileInfo(remote).isDir()) {
        target = QDir(remote).filePath(name);
        if (!QFileInfo(target).isFile())
            target = configurations + name;
    }
    // Save only overwrites an existing file. With no name yet, or no such file in either folder,
    // the command goes on as Save with name.
    if (!name.isEmpty() && QFileInfo(target).isFile()) {
        m_panel->Update_Configuration();
        m_panel->CFG().SaveCFG(target);
        m_panel->setischanged(false);
        return;
    }
    SaveasMIClick();
}

void TFDocument::SaveasMIClick() {
    if (m_panel->isPreparing())
        return;
    // Done before the dialog opens, so a cancelled dialog leaves the configuration object updated,
    // though nothing is written and the changed flag stays as it was.
    m_panel->Update_Configuration();
    const QString current = m_panel->CFG().Filename();
    const QString remote = ReadSetupString(QStringLiteral("Setup"), QStringLiteral("REMOTE_CFG_PATH"));
    QString start;
    // Start of the dialog in order of preference: the current file, the shared folder if it can be
    // reached, the user's own folder.
    if (QFileInfo(current).isFile())
        start = current;
    else if (!remote.isEmpty() && QFileInfo(remote).isDir())
        start = remote;
    else
        start = folderOf(QStringLiteral("Varnok/Configurations"));
    m_lastFilter = platform::qtFileDialogFilter(configurationFilter());
    const QString chosen = platform::dialogProvider().saveFileName(this, QString(), start, m_lastFilter);
    if (chosen.isEmpty())
        return;
    const QString name = ChangeExtension(chosen, QStringLiteral(".CFG"));
    // Written before the title, file name and changed flag are set, so a save that throws leaves
    // all three at their old values.
    m_panel->CFG().SaveCFG(name);
    m_panel->setDoc_Title(titleOf(name));
    ShowConfigurationTitle(m_panel->Doc_Title());
    // From now on this name decides what Save writes, and its file is the one the Document menu
    // checks before offering Save.
    m_panel->CFG().setFilename(name);
    m_panel->setischanged(false);
}
