#pragma once

#include <QIODevice>
#include <QStringList>

// One column of a virtual table: a title and one report expression per row.
//
// Stored: int32 version (1), length-prefixed title, length-prefixed text holding every row
// followed by CR LF. A line break inside a cell would split it into several rows on reading and
// shift every later row, so cells are written with CR and LF turned into blanks.
class TVirtualColumn {
public:
    QString Title;
    QStringList DataExp;

    void Savetostream(QIODevice& astream) const;
    // Splits the stored text at CR LF, CR or LF; a trailing line break gives no empty last row.
    void Loadfromstream(QIODevice& astream);
    // Appends rows holding "0", or deletes the last rows, until there are acount.
    void RedimColRows(int acount);

    // The cell as it can be stored: CR and LF become blanks.
    static QString CleanCell(const QString& cell);
};
