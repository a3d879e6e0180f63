#pragma once

#include "import/TFileImport.h"
#include "import/TFormulaChn.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One test as the Access filter builds it: tab-separated lines of the plate, header and data blocks.
struct TImportedTest {
    QStringList Targa;
    QStringList Header;
    QStringList Data;
};

// The import filter for Access data bases. Its settings name the data-base file, a selection query
// that lists the candidate records, a loading query that returns the records to import, the key
// field that groups them into tests, the plate fields (Targa) and data fields of a test, and the
// computed channels. An import writes one test file per chosen key value.
//
// Filter file, after the common header:
//   int32 settings version (2) | LP data-base file | LP selection query | LP loading query |
//   LP plate fields (each name + CR LF) | LP data fields (the same) | LP key field |
//   int32 computed-channel count | the channels (TFormulaChn)   -- count and channels from version 2
class TFImportAccess : public TFileImport {
public:
    TFImportAccess();
    ~TFImportAccess() override;

    static const TFileImportClass& StaticClass();
    const TFileImportClass& ClassType() const override { return StaticClass(); }

    bool Configuration() override;
    void Selection(QStringList& Filelist) override;
    void SaveToFile(const QString& afile) override;
    void LoadFromFile(const QString& afile) override;
    void SaveToStream(QIODevice& astream) const override;
    void LoadFromStream(QIODevice& astream) override;
    QString FilterName() const override;

    // One line per computed channel: name + "[" + unit + "]=" + formula.
    void ItemsToList(QStringList& alist) const;

    // The import of the chosen key values (as text, in the order chosen): one test file per value in
    // the System folder, each path appended to Filelist. Errors (missing data base, a query the
    // reader refuses, a field that is missing or not a number, a file that cannot be written) stop
    // the run and propagate; files written before stay.
    void Import(const QStringList& keyValues, QStringList& Filelist);
    // The run itself: builds the test of each key value in turn and hands it, with the value's
    // position, to `onTest` (Import writes it there).
    void ImportTests(const QStringList& keyValues,
                     const std::function<void(int position, const TImportedTest& test)>& onTest);

    QString ConnectionString() const;
    // The file in the System folder that keeps the record-selection dialog's last state: the class
    // name made safe for a file name, with ".Set" (one file for every Access filter).
    QString SelectionFileName() const;

    QStringList TargaList;
    QStringList DatiList;
    QString DatabaseFile;
    QString Sel_Sql;
    QString Load_Sql;
    QString KeyField;
    // Computed channels in column order; the filter owns them.
    QList<TFormulaChn*> Formulas() const;
    TFormulaChn& AddFormula();
    void DeleteFormula(int index);
    void ClearFormulas();

    // The dialogs of the filter are provided by the user interface. The definition editor edits a
    // scratch copy of the filter and returns true on OK; the record selector fills the chosen key
    // values and returns true on OK.
    using DefinitionEditor = std::function<bool(TFImportAccess& scratch)>;
    using RecordSelector = std::function<bool(TFImportAccess& filter, QStringList& keyValues)>;
    static void SetDefinitionEditor(DefinitionEditor editor);
    static void SetRecordSelector(RecordSelector selector);

    // The file a test of the key value at `position` is written to: "TempFile<position>.TXT" in
    // the System folder, unless an earlier import of this session wrote that name (a document may
    // still use it); then "TempFile<position>_<n>.TXT" with the smallest free n.
    static QString TempFileName(int position);

    // Copies every setting of `other`: title, data base, queries, lists, key field and copies of its
    // computed channels.
    void Assign(const TFImportAccess& other);

private:
    static void WriteTestFile(const TImportedTest& test, const QString& path);

    std::vector<std::unique_ptr<TFormulaChn>> FFormulas;
    int Record_counter = 0;
    std::vector<double> Current_Rec_Val;
};
