/*
 * Holds a text file as one byte buffer with a table of line offsets, and answers cell reads by
 * searching the buffer for tabs on demand. The first edit of a row copies its cells into m_edited;
 * from then on that copy, not the buffer, speaks for the row both in cell() and in writeLines().
 * An edit from a view passes through setData to the undo stack, whose commands come back to
 * setCell. save() and fileBytes() share writeLines(), so both produce the same bytes.
 */
#include "reports/TestGridModel.h"
#include "platform/stream/DurableSave.h"

#include "documents/TestFileEncoding.h"

#include <QFile>
#include <QSaveFile>
#include <QUndoCommand>
#include <QUndoStack>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

constexpr int initialColumns = 30; // the grid's, the fixed column included
constexpr int columnStep = 10;

// Pushing the command on the stack runs redo(), which is what first applies the edit; the old text
// is therefore read in the constructor. The command refers to its cell by row and column number,
// so it is valid only for the content it was made on.
class SetCellCommand : public QUndoCommand {
public:
    SetCellCommand(TestGridModel* model, int row, int column, const QString& text)
        : m_model(model), m_row(row), m_column(column), m_old(model->cell(row, column)), m_new(text) {}
    void redo() override { m_model->setCell(m_row, m_column, m_new); }
    void undo() override { m_model->setCell(m_row, m_column, m_old); }

private:
    TestGridModel* m_model;
    int m_row;
    int m_column;
    QString m_old;
    QString m_new;
};

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

} // namespace

// Starts with the same shape that loading an empty file gives: 0 + 4 rows and 30 - 1 = 29 columns.
TestGridModel::TestGridModel(QObject* parent) : QAbstractTableModel(parent), m_undo(new QUndoStack(this)) {
    m_rows = 4;
    m_columns = initialColumns - 1;
}

TestGridModel::~TestGridModel() = default;

// Everything that can fail while reading the file works on local variables, and the members change
// only between beginResetModel and endResetModel, so a throw leaves the grid untouched.
void TestGridModel::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    file.close();

    const platform::TextEncoding encoding = platform::detectTextEncoding(bytes);
    bool utf8 = true;
    switch (encoding) {
    case platform::TextEncoding::Cp1252:
        utf8 = false;
        break;
    case platform::TextEncoding::Utf8Bom:
        bytes.remove(0, 3);
        break;
    case platform::TextEncoding::Utf16LeBom:
    case platform::TextEncoding::Utf16BeBom:
        // UTF-16 is turned into UTF-8 so that the scans below can look for tabs and line ends as
        // single bytes, which in UTF-8 never occur inside a longer character.
        bytes = platform::decodeText(bytes).toUtf8();
        break;
    }

    // Lines end at CR LF, LF or CR, as text files are read.
    std::vector<Line> lines;
    int widest = 0;
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    int fields = 1;
    // The bytes "a\tb\r\nc" give the lines {0, 3} and {5, 1} and a widest count of 2; the offsets
    // leave out the line ends.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\t') {
            ++fields;
        } else if (c == '\n' || c == '\r') {
            lines.push_back({start, i - start});
            widest = std::max(widest, fields);
            fields = 1;
            // CR LF counts as one end; without the skip, each such pair would add an empty row.
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without a line end still counts, while a file that closes with one gets no extra
    // line.
    if (start < n) {
        lines.push_back({start, n - start});
        widest = std::max(widest, fields);
    }
    int columns = initialColumns;
    // Keeps widest at or below columns - 1, the width the model reports: 29 fields stay at 30 (29
    // shown), 30 fields go to 40 (39 shown).
    while (widest >= columns)
        columns += columnStep;

    beginResetModel();
    m_bytes = std::move(bytes);
    m_utf8 = utf8;
    m_encoding = encoding;
    m_lines = std::move(lines);
    m_edited.clear();
    m_rows = int(m_lines.size()) + 4;
    m_columns = columns - 1;
    endResetModel();
    // The commands hold row numbers and old texts of the previous content; undoing one now would
    // write into the new file's cells.
    m_undo->clear();
}

QString TestGridModel::decode(qsizetype start, qsizetype length) const {
    const QByteArrayView bytes(m_bytes.constData() + start, length);
    return m_utf8 ? QString::fromUtf8(bytes) : platform::decodeCp1252(bytes);
}

QByteArray TestGridModel::encodeInternal(const QString& text) const {
    return m_utf8 ? text.toUtf8() : platform::encodeCp1252(text);
}

// Splits a whole line for setCell. An empty line gives one empty cell, a row past the file's lines
// an empty list.
QStringList TestGridModel::lineCells(int row) const {
    QStringList cells;
    if (row < 0 || row >= int(m_lines.size()))
        return cells;
    const Line& line = m_lines[size_t(row)];
    const char* p = m_bytes.constData() + line.start;
    qsizetype cellStart = 0;
    // Runs one step past the last byte so that the final field, which no tab closes, is added too.
    for (qsizetype i = 0; i <= line.length; ++i) {
        if (i == line.length || p[i] == '\t') {
            cells << decode(line.start + cellStart, i - cellStart);
            cellStart = i + 1;
        }
    }
    return cells;
}

QString TestGridModel::cell(int row, int column) const {
    if (row < 0 || column < 0)
        return QString();
    auto edited = m_edited.constFind(row);
    if (edited != m_edited.constEnd())
        return edited->value(column);
    if (row >= int(m_lines.size()))
        return QString();
    // The column-th field of the line, found without splitting the others.
    const Line& line = m_lines[size_t(row)];
    const char* p = m_bytes.constData() + line.start;
    const char* end = p + line.length;
    // For "a\tb" and column 1, p moves past the tab to "b" and the end of the line closes the
    // cell; column 2 finds no further tab and reads as empty.
    for (int c = 0; c < column; ++c) {
        const void* tab = std::memchr(p, '\t', size_t(end - p));
        if (!tab)
            return QString();
        p = static_cast<const char*>(tab) + 1;
    }
    const void* tab = std::memchr(p, '\t', size_t(end - p));
    const char* cellEnd = tab ? static_cast<const char*>(tab) : end;
    return decode(p - m_bytes.constData(), cellEnd - p);
}

void TestGridModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    auto edited = m_edited.find(row);
    // The whole line is copied, not just the changed cell, because the buffer is no longer
    // consulted for this row.
    if (edited == m_edited.end())
        edited = m_edited.insert(row, lineCells(row));
    // A short row is padded up to the column: one cell and column 3 make a list of four.
    while (edited->size() <= column)
        edited->append(QString());
    (*edited)[column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

QString TestGridModel::StripTrailingTabs(const QString& line) {
    qsizetype n = line.size();
    while (n > 0 && line.at(n - 1) == QLatin1Char('\t'))
        --n;
    return line.left(n);
}

void TestGridModel::writeLines(const std::function<void(QByteArrayView)>& sink) const {
    switch (m_encoding) {
    case platform::TextEncoding::Cp1252:
        break;
    case platform::TextEncoding::Utf8Bom:
    case platform::TextEncoding::Utf16LeBom:
    case platform::TextEncoding::Utf16BeBom:
        sink(byteOrderMark(m_encoding));
        break;
    }
    const bool utf16 =
        m_encoding == platform::TextEncoding::Utf16LeBom || m_encoding == platform::TextEncoding::Utf16BeBom;
    QByteArray chunk;
    // Chunks are flushed only after complete lines, so the conversion from UTF-8 never meets half
    // a character. The mark has already gone out once at the start and is cut from each converted
    // chunk.
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (utf16) {
            QByteArray encoded = platform::encodeText(QString::fromUtf8(chunk), m_encoding);
            sink(QByteArrayView(encoded).sliced(byteOrderMark(m_encoding).size()));
        } else {
            sink(chunk);
        }
        chunk.clear();
    };
    // Empty lines are held back until a line with text follows: those at the end are not written.
    int emptyLines = 0;
    QByteArray line;
    for (int row = 0; row < m_rows; ++row) {
        line.clear();
        auto edited = m_edited.constFind(row);
        if (edited != m_edited.constEnd()) {
            QStringList cells = edited->mid(0, m_columns);
            for (QString& c : cells) {
                c.replace(QLatin1Char('\r'), QLatin1Char(' '));
                c.replace(QLatin1Char('\n'), QLatin1Char(' '));
                c.replace(QLatin1Char('\t'), QLatin1Char(' '));
            }
            // The cells are cleaned before the join, so the trailing tabs removed here are only
            // separators: "a", "", "" becomes "a".
            line = encodeInternal(StripTrailingTabs(cells.join(QLatin1Char('\t'))));
        } else if (row < int(m_lines.size())) {
            const Line& l = m_lines[size_t(row)];
            qsizetype length = l.length;
            while (length > 0 && m_bytes.at(l.start + length - 1) == '\t')
                --length;
            // Refers to m_bytes without copying; this holds because the buffer does not change
            // during the loop and the line is appended to chunk in the same pass.
            line = QByteArray::fromRawData(m_bytes.constData() + l.start, length);
        }
        if (line.isEmpty()) {
            ++emptyLines;
            continue;
        }
        // Rows "a", "", "b", "", "" come out as "a\r\n\r\nb\r\n".
        for (; emptyLines > 0; --emptyLines)
            chunk += "\r\n";
        chunk += line;
        chunk += "\r\n";
        if (chunk.size() >= (1 << 20))
            flush();
    }
    flush();
}

QByteArray TestGridModel::fileBytes() const {
    QByteArray out;
    writeLines([&out](QByteArrayView bytes) { out += bytes; });
    return out;
}

// QSaveFile writes to a temporary file, and the target is replaced only on commit. A throw before
// that leaves the target as it was.
void TestGridModel::save(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    bool written = true;
    writeLines([&](QByteArrayView bytes) {
        // The sink cannot stop writeLines, so after a failed or short write the remaining pieces
        // are skipped and the commit is not attempted.
        if (written && file.write(bytes.data(), bytes.size()) != bytes.size())
            written = false;
    });
    if (!written || !platform::commitDurably(file))
        fail(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

int TestGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TestGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant TestGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return cell(index.row(), index.column());
}

bool TestGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Unchanged text counts as accepted but adds no undo step and does not copy the row into
    // m_edited.
    if (text == cell(index.row(), index.column()))
        return true;
    m_undo->push(new SetCellCommand(this, index.row(), index.column(), text));
    return true;
}

QVariant TestGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TestGridModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
