#pragma once

#include <QMdiSubWindow>
#include <QString>

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class QAction;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class TestGridModel;

// The test editor: a maximized child window of the main window showing a test file cell by cell.
// Cells are edited in the grid (click the current cell again) or in the edit line above it; every
// change can be undone and redone. Its "&Editor" menu (group 10) joins the main window's menu bar
// while the editor is the active child. The caption is the path of the file loaded; the window frees
// itself when it closes.
class TFTestEditor : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TFTestEditor(QMdiArea* area);

    // Makes an editor in the main window's area and loads the file into it.
    static TFTestEditor* open(QMdiArea* area, const QString& file);

    void init_grid(const QString& afile);
    // Loads the file; a file that cannot be read is reported and the grid keeps what it showed.
    bool LoadIntoGrid(const QString& afile);
    // Saves the grid; a failure is reported and the file stays as it was.
    bool SaveGridToFile(const QString& afile);
    // Shows cell (row, column) of the grid, counted with the fixed row and column, in the edit line;
    // row or column 0 empties and locks it.
    void ShowCellInEditor(int row, int column);

    void OKClick();
    void CancelClick();
    void OpenFileClick();
    void SaveFileClick();

    // The editor's menus, for the main window's menu bar.
    QList<QMenu*> Menus() const;
    TestGridModel* model() const { return m_model; }
    static const platform::TranslationTable& texts();

    int SelCol = -1;
    int SelRow = -1;
    QTableView* AdvStringGrid1;
    QLineEdit* ED_Text;
    QToolButton* SB_OK;
    QToolButton* SB_CANCEL;
    QPushButton* BitBtn1;
    QMenu* MainMenu1;
    QAction* Undo1;
    QAction* Redo1;
    QAction* Caricafile1;
    QAction* Salvafile1;

private:
    void cellPressed(const QModelIndex& index);
    void selectionChanged();

    TestGridModel* m_model;
    QString m_file;
    platform::FormTranslation* m_texts;
};
