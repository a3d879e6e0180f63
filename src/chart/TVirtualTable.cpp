/*
 * Builds, stores, copies and resizes a table held as a vector of owned columns. Saving writes the
 * table's head and then lets each column write itself; loading reads in the same order, so the two
 * must change together. Assign is built on that pair, so whatever the stream leaves out is missing
 * from a copy too. The first column sets the row count that Redim and DeleteRow work by.
 */
#include "chart/TVirtualTable.h"

#include "chart/ChartStreams.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>

TVirtualTable::TVirtualTable() {
    for (const char* title : {"Field X", "Field Y", "Field Type", "Gap X", "Gap Y"}) {
        columns_.push_back(std::make_unique<TVirtualColumn>());
        columns_.back()->Title = QString::fromLatin1(title);
    }
}

void TVirtualTable::Savetostream(QIODevice& astream) const {
    platform::writeInt32(astream, 1);
    WriteStreamString(astream, Name);
    platform::writeInt32(astream, qint32(columns_.size()));
    for (const auto& c : columns_)
        c->Savetostream(astream);
}

void TVirtualTable::Loadfromstream(QIODevice& astream) {
    platform::readInt32(astream); // version
    Name = ReadStreamString(astream);
    const qint32 count = platform::readInt32(astream);
    // Every stored column takes at least 12 bytes (version and two string counts).
    const qint64 left = platform::bytesLeft(astream);
    // The product is taken in 64 bits so that a huge count cannot wrap past the test: 5 columns
    // need 60 bytes, and 59 left raise the error with the old columns still in place.
    if (count > 0 && left >= 0 && qint64(count) * 12 > left)
        throw platform::StreamReadError();
    columns_.clear();
    for (qint32 i = 0; i < count; ++i) {
        auto c = std::make_unique<TVirtualColumn>();
        c->Loadfromstream(astream);
        columns_.push_back(std::move(c));
    }
}

void TVirtualTable::Assign(const TVirtualTable& source) {
    CopyThroughStream([&](QIODevice& out) { source.Savetostream(out); },
                      [this](QIODevice& in) { Loadfromstream(in); });
}

void TVirtualTable::Redim(int acount) {
    if (acount <= 0) {
        columns_.clear();
        return;
    }
    while (int(columns_.size()) < acount) {
        auto c = std::make_unique<TVirtualColumn>();
        c->Title = QStringLiteral("Field%1").arg(columns_.size() + 1);
        columns_.push_back(std::move(c));
        // A first column has no other to match and stays without rows. Growing from 5 to 6 columns
        // with 3 rows adds "Field6" with three "0".
        if (columns_.size() > 1)
            columns_.back()->RedimColRows(RowCount());
    }
    while (int(columns_.size()) > acount)
        columns_.pop_back();
}

void TVirtualTable::DeleteRow(int aindex) {
    if (aindex < 0 || aindex >= RowCount())
        return;
    // Columns may differ in length; one too short to have the row is left alone.
    for (const auto& c : columns_)
        if (aindex < c->DataExp.size())
            c->DataExp.removeAt(aindex);
}

void TVirtualTable::DeleteColumn(int aindex) {
    if (aindex < 0 || aindex >= ColumnCount())
        return;
    columns_.erase(columns_.begin() + aindex);
}

void TVirtualTable::GetColumnListname(QStringList& alist) const {
    for (const auto& c : columns_)
        alist.append(c->Title);
}

TVirtualColumn* TVirtualTable::GetColumnName(const QString& aname) const {
    for (const auto& c : columns_)
        if (c->Title == aname)
            return c.get();
    return nullptr;
}
