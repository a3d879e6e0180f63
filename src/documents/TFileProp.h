#pragma once

#include "documents/PackedTexts.h"

#include <QString>
#include <QStringList>

// One test loaded into the temporary data base: its unique name and path, the aliases of its
// channel and plate columns ("column=display name" lines), its plate column count and the distinct
// values of its first data column.
class TFileProp {
public:
    TFileProp() = default;
    virtual ~TFileProp() = default;

    // The unique test name (the file name without extension, "_1", "_2"... on a clash).
    QString filename() const { return Ffilename; }
    void setFilename(const QString& name) { Ffilename = name; }
    // "CHN_0=File_Index", then "CHN_k=name [unit]" per channel, k from 1.
    QStringList& CHNList() { return FCHNList; }
    const QStringList& CHNList() const { return FCHNList; }
    // "File_Name=TAR_File_Name", "File_Index=TAR_File_Index", then "TAR_c_r=label" per plate field.
    QStringList& TargaList() { return FTargaList; }
    const QStringList& TargaList() const { return FTargaList; }
    // The distinct values of the first data column (without regard to case, first appearance first).
    // Kept packed; a test with too many of them to keep (setListTipiFromFile) reads them from its
    // file (filenameComplete) whenever they are asked for, and gives none when it cannot be read.
    QStringList ListTipi() const;
    void setListTipi(PackedTexts values);
    // The values are read again from the file: its rows without their first jumpColumns cells, where
    // a row without cells counts as an empty value when blockHasColumns.
    void setListTipiFromFile(int jumpColumns, bool blockHasColumns);
    int TargaColsCount() const { return FTargaColsCount; }
    void setTargaColsCount(int count) { FTargaColsCount = count; }
    // The full path of the test file.
    QString filenameComplete() const { return FfilenameComplete; }
    void setFilenameComplete(const QString& path) { FfilenameComplete = path; }

private:
    QString Ffilename;
    QStringList FCHNList;
    QStringList FTargaList;
    PackedTexts FListTipi;
    bool FListTipiFromFile = false;
    int FListTipiJumpColumns = 0;
    bool FListTipiBlockHasColumns = false;
    int FTargaColsCount = 0;
    QString FfilenameComplete;
};
