#pragma once

#include "platform/text/Cp1252.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

class QUndoStack;

// A test file's lines as a grid of cells, for the test editor. Line i is row i, split at tab
// characters only (quotes stay part of the text); the grid has 4 rows more than the file has lines
// and at least 29 columns, widened by 10 until every line fits. The file's bytes are kept as read and
// cells are decoded when shown, so that a large file costs little more than its size; edited rows
// are held as cells.
//
// Changes made through setData are undoable commands on undoStack(), without limit. Saving writes
// every row as its cells joined by tabs, without trailing empty cells, each line ended by CR LF,
// empty lines at the end dropped, in the encoding the file was read in (its byte-order mark
// included). A line break or a tab inside a cell is written as a blank, so that no cell moves.
class TestGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TestGridModel(QObject* parent = nullptr);
    ~TestGridModel() override;

    // Reads the file (an encoding mark honoured, else Windows-1252). Throws std::runtime_error with
    // the reason when it cannot be read; the grid then keeps what it held.
    void load(const QString& path);
    // Writes the grid through a save file. Throws std::runtime_error when it cannot be written; the
    // file is then as it was.
    void save(const QString& path) const;
    // The bytes that save() writes.
    QByteArray fileBytes() const;

    QString cell(int row, int column) const;
    // Sets a cell without an undo step (what the undo commands call).
    void setCell(int row, int column, const QString& text);
    platform::TextEncoding encoding() const { return m_encoding; }
    int lineCount() const { return int(m_lines.size()); }
    QUndoStack* undoStack() const { return m_undo; }

    // The line without its trailing tabs.
    static QString StripTrailingTabs(const QString& line);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // An undoable change of the cell's text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Line {
        qsizetype start;
        qsizetype length;
    };
    QString decode(qsizetype start, qsizetype length) const;
    QStringList lineCells(int row) const;
    QByteArray encodeInternal(const QString& text) const;
    // Hands the bytes of the file to `sink` in pieces of about a mebibyte.
    void writeLines(const std::function<void(QByteArrayView)>& sink) const;

    // The file's text in a byte encoding of its own: Windows-1252 as read, or UTF-8 (for files that
    // are UTF-8 or UTF-16); m_encoding says what the file was.
    QByteArray m_bytes;
    bool m_utf8 = false;
    platform::TextEncoding m_encoding = platform::TextEncoding::Cp1252;
    std::vector<Line> m_lines;
    QHash<int, QStringList> m_edited;
    int m_rows = 0;
    int m_columns = 0;
    QUndoStack* m_undo;
};
