/*
 * Stores one table column as a version, a title and a single text with one line per row, and
 * splits that text back into rows on loading. Savetostream passes each cell through CleanCell, so
 * a row never spans two lines.
 */
#include "chart/TVirtualColumn.h"

#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

QString TVirtualColumn::CleanCell(const QString& cell) {
    QString r = cell;
    // Each character is replaced separately, so a CR LF pair inside a cell becomes two blanks.
    r.replace('\r', ' ');
    r.replace('\n', ' ');
    return r;
}

void TVirtualColumn::Savetostream(QIODevice& astream) const {
    platform::writeInt32(astream, 1);
    WriteStreamString(astream, Title);
    QString text;
    for (const QString& row : DataExp)
        text += CleanCell(row) + QStringLiteral("\r\n");
    WriteStreamString(astream, text);
}

void TVirtualColumn::Loadfromstream(QIODevice& astream) {
    platform::readInt32(astream); // version
    Title = ReadStreamString(astream);
    const QString text = ReadStreamString(astream);
    DataExp.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            DataExp.append(text.mid(start, i - start));
            // CR LF counts as one break; without this skip it would add an empty row. Two breaks
            // in a row do give an empty row: "1", CR LF, CR LF, "2" loads as "1", "", "2".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        DataExp.append(text.mid(start));
}

void TVirtualColumn::RedimColRows(int acount) {
    if (acount <= 0) {
        DataExp.clear();
        return;
    }
    while (DataExp.size() < acount)
        DataExp.append(QStringLiteral("0"));
    while (DataExp.size() > acount)
        DataExp.removeLast();
}
