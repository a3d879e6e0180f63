#pragma once

#include <QMdiSubWindow>
#include <QStringList>

class QAction;
class QMenu;
class QStatusBar;
class TF_VnkDocPanel;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

// The window of one open document inside the main window's MDI area: a document panel filling it,
// a status line with the configuration's title, and the document's menus (Document, Setup, Help),
// which the main window puts into its menu bar while the window is active (Menus(), groups 1 to 3 in
// the menus' "group" property).
//
//   auto* doc = new TFDocument(mdiArea);       // adds itself to the area
//   doc->Init(files, configuration);           // false: the window closed itself
//
// Every command is a named QAction (Salvadocumento2, OpenMI, SaveMI, SaveasMI, Print1,
// Esportasezione1, Importareport1, Excel20001, Excel20071, PDF1, XML1, ExitMI, Designer2,
// ModificaDati1, ModificaFontedati1, Addpage1, Deletepage1, Com1); this edition hides some of them,
// whose handlers stay complete. Files are written through QSaveFile or a temporary file renamed at
// the end: a failed save leaves the old file whole.
class TFDocument : public QMdiSubWindow {
    Q_OBJECT
public:
    // With a QMdiArea as parent the window adds itself to it.
    explicit TFDocument(QWidget* parent = nullptr);
    ~TFDocument() override;

    static const platform::TranslationTable& texts();
    QString Text(const QString& id) const;

    // Opens the panel on the files and the configuration (empty for none). False when no test was
    // loaded; the window then closes itself (and is freed).
    bool Init(const QStringList& files, const QString& configuration);

    TF_VnkDocPanel* VnkDoc() const { return m_panel; }
    QStatusBar* StatusBar1() const { return m_status; }
    QList<QMenu*> Menus() const;

    void ShowConfigurationTitle(const QString& title);

    // --- document files
    // Writes the document: the shown section is stored first, then the whole file is built in
    // memory and written atomically. Raises std::exception on failure (the old file stays whole).
    // level: the deflate level of the document's body (1, the fastest, unless a caller asks).
    void SaveDocument(const QString& fileName, int level = 1);
    // Reads a document: false, having written nothing, when the file is not a document. Otherwise
    // writes its configuration and test files into a new sub-folder of `tempFolder` (default: the
    // per-user Temp folder) and gives their paths. Raises std::exception for a damaged file.
    static bool LoadDocument(const QString& fileName, QStringList& files, QString& configuration,
                             const QString& tempFolder = QString());

    // --- commands
    void SalvaDocumento1Click();
    void OpenMIClick();
    void SaveMIClick();
    void SaveasMIClick();
    void Esportasezione1Click();
    void Importareport1Click();
    void Addpage1Click();
    void Deletepage1Click();
    void DeleteSectionAt(int index);
    void CombineSections();
    // Conversions of the shown section. The first two ask for the file name themselves.
    bool ExportXLS();
    bool ExportXLSX();
    bool ExportPDF(const QString& fileName);
    bool ExportXML(const QString& fileName);
    bool SaveTableAsXML(const QString& table, const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QAction* addAction(QMenu* menu, const char* name);
    void buildMenus();
    // Shows the section `step` tabs on (-1 the prior one), staying within the sections.
    void showSection(int step);
    QString configurationFilter() const;
    bool exportSpreadsheet(bool xlsx);
    void commandFailed(const std::exception& e);

    TF_VnkDocPanel* m_panel = nullptr;
    QWidget* m_host = nullptr;
    QStatusBar* m_status = nullptr;
    platform::FormTranslation* m_texts = nullptr;
    QMenu* m_doc1 = nullptr;
    QMenu* m_configurazioni1 = nullptr;
    QMenu* m_esporta1 = nullptr;
    QMenu* m_report1 = nullptr;
    QMenu* m_help1 = nullptr;
    QAction* m_saveMI = nullptr;
    QString m_lastFilter;
};
