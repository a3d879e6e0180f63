/*
 * Holds the Italian and English texts of the report designer and registers them as one translation
 * table. Three static lists separate action and menu captions, window titles, and free texts
 * looked up by id. On the first call designerTexts() copies them into a table, hands it to the
 * registry and keeps the reference it gets back; later calls return that reference without
 * building anything. New wording therefore belongs in the lists, and the function changes only
 * when a new kind of text is needed.
 */
#include "platform/report/designer/DesignerTexts.h"

namespace platform::designer {

namespace {

// One row of the lists below, filled by position: id, Italian, English. Two texts swapped by
// mistake still compile and would only be noticed on screen, so keep the order when adding rows.
struct Entry {
    // Converted as Latin-1, so ids should stay plain ASCII. The code asks for a text by exactly
    // this string, so renaming an id means changing its users too, such as "TabData" in the data
    // tree panel.
    const char* id;
    // The Italian text, read as UTF-8 because it may hold accented letters, as in "Proprietà %1";
    // the source file must be saved in that encoding.
    const char* it;
    // The English text, also read as UTF-8. Both languages are required in a row, since the two
    // are passed on together.
    const char* en;
};

// Captions of the actions (object names "act" + id), menus and docks.
const Entry kCaptions[] = {
    {"actNewItem", "Nuovo...", "New..."},
    {"actNewReport", "Nuovo Report", "New Report"},
    {"actNewPage", "Nuova Page", "New Page"},
    {"actNewDialog", "Nuova finestra di dialogo", "New Dialog"},
    {"actOpen", "Apri...", "Open..."},
    {"actSave", "Salva...", "Save"},
    {"actSaveAs", "Salva come...", "Save as..."},
    {"actPreview", "Anteprima...", "Preview"},
    {"actPageSettings", "Settaggi pagina...", "Page settings..."},
    {"actUndo", "Annulla", "Undo"},
    {"actRedo", "Ripeti", "Redo"},
    {"actCut", "Taglia", "Cut"},
    {"actCopy", "Copia", "Copy"},
    {"actPaste", "Incolla", "Paste"},
    {"actDelete", "Cancella", "Delete"},
    {"actDeletePage", "Cancella pagina", "Delete Page"},
    {"actSelectAll", "Seleziona tutto", "Select All"},
    {"actGroup", "Raggruppa", "Group"},
    {"actUngroup", "Separa", "Ungroup"},
    {"actEdit", "Modifica...", "Edit..."},
    {"actFind", "Trova...", "Find..."},
    {"actReplace", "Sostituisci...", "Replace..."},
    {"actFindNext", "Trova prossimo", "Find Next"},
    {"actBringToFront", "Porta avanti", "Bring to Front"},
    {"actSendToBack", "Sposta dietro", "Send to Back"},
    {"actReportData", "Dati...", "Data..."},
    {"actVariables", "Variabili...", "Variables..."},
    {"actReportStyles", "Stili...", "Styles..."},
    {"actReportOptions", "Opzioni...", "Options..."},
    {"actToolBars", "Barre strumenti", "Toolbars"},
    {"actStandardBar", "Standard", "Standard"},
    {"actTextBar", "Testo", "Text"},
    {"actFrameBar", "Cornice", "Frame"},
    {"actAlignmentBar", "Palette allineamento", "Alignment Palette"},
    {"actObjectInspector", "Ispeziona", "Object Inspector"},
    {"actDataTree", "Struttura dati", "Data Tree"},
    {"actReportTree", "Struttura report", "Report Tree"},
    {"actShowRulers", "Righello", "Rulers"},
    {"actShowGuides", "Guide", "Guides"},
    {"actDeleteGuides", "Cancella guide", "Delete Guides"},
    {"actOptions", "Opzioni...", "Options..."},
    {"actAlignLeft", "Allinea a sinistra", "Align left"},
    {"actAlignHCenter", "Centra orizzontalmente", "Center horizontally"},
    {"actAlignRight", "Allinea a destra", "Align right"},
    {"actAlignTop", "Allinea in alto", "Align top"},
    {"actAlignVCenter", "Centra verticalmente", "Center vertically"},
    {"actAlignBottom", "Allinea in basso", "Align bottom"},
    {"actSameWidth", "Stessa larghezza", "Same width"},
    {"actSameHeight", "Stessa altezza", "Same height"},
    {"actFontBold", "Grassetto", "Bold"},
    {"actFontItalic", "Corsivo", "Italic"},
    {"actFontUnderline", "Sottolineato", "Underline"},
    {"actTextAlignLeft", "Testo a sinistra", "Text left"},
    {"actTextAlignCenter", "Testo al centro", "Text centre"},
    {"actTextAlignRight", "Testo a destra", "Text right"},
    {"actFrameAll", "Tutti i bordi", "All frame lines"},
    {"actFrameNone", "Nessun bordo", "No frame"},
    {"actFrameTop", "Bordo superiore", "Top line"},
    {"actFrameBottom", "Bordo inferiore", "Bottom line"},
    {"actFrameLeft", "Bordo sinistro", "Left line"},
    {"actFrameRight", "Bordo destro", "Right line"},
    {"actZoomIn", "Ingrandisci", "Zoom in"},
    {"actZoomOut", "Riduci", "Zoom out"},
    {"BandsMenu", "Bande", "Bands"},
};

// Window titles of docks and bars.
const Entry kTitles[] = {
    {"InspectorDock", "Ispettore oggetti", "Object Inspector"},
    {"DataTreeDock", "Struttura dati", "Data Tree"},
    {"ReportTreeDock", "Struttura report", "Report Tree"},
    {"StandardBar", "Standard", "Standard"},
    {"TextBar", "Testo", "Text"},
    {"FrameBar", "Cornice", "Frame"},
    {"AlignmentBar", "Allineamento", "Alignment"},
    {"ObjectBar", "Oggetti", "Objects"},
    {"ExtraToolsBar", "Strumenti", "Tools"},
};

// Texts fetched by id in code, not tied to a widget property. %1 and %2 are filled with
// QString::arg() by the user of the text, so both languages must carry the same placeholders,
// though their order in the sentence may differ. UndoProperty with Width becomes "Property Width"
// or "Proprietà Width". In TemplateFilter the ";;" separates the entries of a Qt file dialog
// filter and must be kept, as must the patterns in brackets. A line break inside a text is part of
// the message.
const Entry kTexts[] = {
    {"DataPageTab", "Dati", "Data"},
    {"CodeTab", "Codice", "Code"},
    {"TabData", "Dati", "Data"},
    {"TabVariables", "Variabili", "Variables"},
    {"TabFunctions", "Funzioni", "Functions"},
    {"ReportVariables", "Variabili del report", "Report variables"},
    {"SystemVariables", "Variabili di sistema", "System variables"},
    {"HostFunctions", "Funzioni del programma", "Program functions"},
    {"UndoMove", "Sposta", "Move"},
    {"UndoSize", "Ridimensiona", "Resize"},
    {"UndoInsert", "Inserisci %1", "Insert %1"},
    {"UndoDelete", "Cancella", "Delete"},
    {"UndoPaste", "Incolla", "Paste"},
    {"UndoProperty", "Proprietà %1", "Property %1"},
    {"UndoChange", "Modifica", "Change"},
    {"BadValue", "\"%1\" non è un valore valido per %2.", "\"%1\" is not a valid value of %2."},
    {"PasteRefused", "Gli appunti non contengono oggetti di un report valido: niente è stato incollato.\n%1",
     "The clipboard holds no valid report objects: nothing was pasted.\n%1"},
    {"PasteNoBand", "Scegliere una banda in cui incollare gli oggetti.",
     "Choose a band to paste the objects into."},
    {"NoBand", "Inserire prima una banda.", "Insert a band first."},
    {"Refused", "Operazione non consentita.", "This is not allowed."},
    {"OpenFailed", "Impossibile aprire \"%1\": %2", "Cannot open \"%1\": %2"},
    {"SaveFailed", "Impossibile salvare \"%1\": %2", "Cannot save \"%1\": %2"},
    {"TemplateFilter", "Modelli di report (*.%1);;Report XML (*.xml);;Tutti i file (*)",
     "Report templates (*.%1);;Report XML (*.xml);;All files (*)"},
    {"OpenTitle", "Apri report", "Open report"},
    {"SaveTitle", "Salva report", "Save report"},
    {"NotFound", "\"%1\" non trovato.", "\"%1\" not found."},
    {"Replaced", "%1 sostituzioni.", "%1 replacements."},
    {"StatusPos", "X: %1 mm  Y: %2 mm", "X: %1 mm  Y: %2 mm"},
    {"StatusSize", "L: %1 mm  A: %2 mm", "W: %1 mm  H: %2 mm"},
    {"StatusCursor", "Cursore: %1; %2 mm", "Cursor: %1; %2 mm"},
    {"PageSettings", "Impostazioni pagina", "Page settings"},
    {"CustomPaper", "Personalizzato", "Custom"},
    {"Portrait", "Verticale", "Portrait"},
    {"Landscape", "Orizzontale", "Landscape"},
    {"Paper", "Carta", "Paper"},
    {"Width", "Larghezza", "Width"},
    {"Height", "Altezza", "Height"},
    {"Orientation", "Orientamento", "Orientation"},
    {"MarginLeft", "Margine sinistro", "Left margin"},
    {"MarginRight", "Margine destro", "Right margin"},
    {"MarginTop", "Margine superiore", "Top margin"},
    {"MarginBottom", "Margine inferiore", "Bottom margin"},
    {"Columns", "Colonne", "Columns"},
    {"ColumnWidth", "Larghezza colonna", "Column width"},
    {"ReportOptions", "Opzioni del report", "Report options"},
    {"DoublePass", "Doppio passaggio", "Double pass"},
    {"SilentMode", "Modalità silenziosa", "Silent mode"},
    {"Name", "Nome", "Name"},
    {"VariablesTitle", "Variabili", "Variables"},
    {"VariablesHint", "Una variabile per riga: nome=espressione", "One variable a line: name=expression"},
    {"ReportDataTitle", "Dati del report", "Report data"},
    {"DesignerOptions", "Opzioni del designer", "Designer options"},
    {"GridStep", "Passo della griglia", "Grid step"},
    {"SnapToGrid", "Allinea alla griglia", "Snap to grid"},
    {"ShowGrid", "Mostra la griglia", "Show grid"},
    {"FindTitle", "Trova", "Find"},
    {"ReplaceTitle", "Sostituisci", "Replace"},
    {"FindWhat", "Trova:", "Find:"},
    {"ReplaceWith", "Sostituisci con:", "Replace with:"},
    {"CaseSensitive", "Maiuscole/minuscole", "Match case"},
    {"NewItemTitle", "Nuovo elemento", "New item"},
    {"NewItemPage", "Pagina del report", "Report page"},
    {"NewItemDialogPage", "Finestra di dialogo", "Dialog form"},
    {"PreviewTitle", "Anteprima", "Preview"},
    {"ZoomPageWidth", "Larghezza pagina", "Page width"},
    {"ZoomWholePage", "Pagina intera", "Whole page"},
    {"EditText", "Testo", "Text"},
    {"RecentFiles", "File recenti", "Recent files"},
    {"Selection", "%1 oggetti selezionati", "%1 objects selected"},
    // The bands menu and the object bar's hints of the engine's own classes.
    {"Band_ReportTitle", "Titolo del report", "Report title"},
    {"Band_ReportSummary", "Riepilogo del report", "Report summary"},
    {"Band_PageHeader", "Intestazione di pagina", "Page header"},
    {"Band_PageFooter", "Piè di pagina", "Page footer"},
    {"Band_Header", "Intestazione", "Header"},
    {"Band_Footer", "Chiusura", "Footer"},
    {"Band_MasterData", "Dati principali", "Master data"},
    {"Band_DetailData", "Dati di dettaglio", "Detail data"},
    {"Band_SubdetailData", "Dati di sottodettaglio", "Subdetail data"},
    {"Band_GroupHeader", "Intestazione di gruppo", "Group header"},
    {"Band_GroupFooter", "Chiusura di gruppo", "Group footer"},
    {"Band_Child", "Banda figlia", "Child"},
    {"Band_ColumnHeader", "Intestazione di colonna", "Column header"},
    {"Band_ColumnFooter", "Chiusura di colonna", "Column footer"},
    {"Class_Memo", "Testo", "Text object"},
    {"Class_Line", "Linea", "Line"},
    {"Class_Shape", "Forma", "Shape"},
    {"Class_Picture", "Immagine", "Picture"},
    {"Class_Rich", "Testo formattato", "Rich text"},
    {"Class_SqliteDatabase", "Data base SQLite", "SQLite data base"},
    {"Class_SqliteQuery", "Query SQLite", "SQLite query"},
};

} // namespace

// Gives the table to its users and makes sure it is registered: the first call does the work, so
// no separate setup step is needed, but the texts are not registered before that call.
const TranslationTable& designerTexts() {
    // A static local is initialised once, even if several threads arrive together, so the table is
    // not registered twice. The lambda names its return type as a reference; without that, auto
    // deduction would return a copy of the table, and the static reference would be bound to that
    // copy instead of the registered table.
    static const TranslationTable& table = []() -> const TranslationTable& {
        // The name under which this group of texts is registered as a whole; the ids of the rows
        // are added below it.
        TranslationTable t(QStringLiteral("ReportDesigner"));
        // No property is named here, so addCaption() uses its default one. The id is the object
        // name of an action or menu, for example actUndo with "Annulla" and "Undo".
        for (const Entry& e : kCaptions)
            t.addCaption(QString::fromLatin1(e.id), QString::fromUtf8(e.it), QString::fromUtf8(e.en));
        // The same call with "windowTitle" named, because docks and bars show their caption
        // through that property. A row placed in the wrong list would therefore be applied to a
        // different property.
        for (const Entry& e : kTitles)
            t.addCaption(QString::fromLatin1(e.id), QString::fromUtf8(e.it), QString::fromUtf8(e.en),
                         "windowTitle");
        // These rows go in through addText() and not addCaption(), as they belong to no object
        // name: the code picks them by id and fills in the placeholders itself.
        for (const Entry& e : kTexts)
            t.addText(QString::fromLatin1(e.id), QString::fromUtf8(e.it), QString::fromUtf8(e.en));
        // The local table is moved away and must not be used after this line. What is returned is
        // the reference from the registration, not one to the local, which ends with the lambda.
        return RegisterTranslationTable(std::move(t));
    }();
    return table;
}

} // namespace platform::designer
