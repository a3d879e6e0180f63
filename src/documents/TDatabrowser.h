#pragma once

#include "documents/TDBBox.h"
#include "platform/text/Cp1252.h"

#include <QString>
#include <QStringList>

#include <memory>

// One test file (.TXT): the plate (label/value cells that identify the test), the header (the
// channel names and units) and the data (one row per sample), each a TDBBox.
//
// The file: tab-separated text in Windows-1252 (or UTF-8/UTF-16 behind a byte-order mark, which is
// kept when the file is written back); line 1 holds N, the number of the first header line, in its
// first cell; lines 2 to N-1 are the plate, N and N+1 the names and units, N+2 a separator line
// that is ignored, and every further line a data row. Empty lines add no row. The reader drops the
// first JumpColumns() cells of every header and data row.
class TDatabrowser {
public:
    // Reads Afile when it names an existing file (the result is not kept); an empty name gives an
    // empty test to be filled with ADD_ELEMENTS.
    explicit TDatabrowser(const QString& Afile = QString());
    ~TDatabrowser();
    TDatabrowser(const TDatabrowser&) = delete;
    TDatabrowser& operator=(const TDatabrowser&) = delete;

    // Reads a test file into the three blocks (cleared first). False, showing nothing, when the
    // file cannot be read or line 1 holds no number of at least 2; the blocks then keep what was
    // read up to the failure.
    bool LoadFile(const QString& afile);
    // Reading a test in stretches, for files too large to hold at once. BeginLoad reads line 1,
    // the plate and the header as LoadFile does (the data block stays empty) and keeps the file
    // open. Each ReadData then fills `into` (cleared first) with the data rows of about `bytes`
    // more bytes of the file, as LoadFile would have read them (false when none were left); the
    // stretch that reaches the end of the file closes it. ReadData throws std::runtime_error on a failed read, and where
    // LoadFile would have failed for the data block as a whole.
    bool BeginLoad(const QString& afile);
    bool ReadData(TDBBox& into, qsizetype bytes);
    // True between a successful BeginLoad and the ReadData that reaches the end of the file.
    bool IsReading() const;
    // Writes the test file: line 1 the plate row count plus 3, the plate, an empty line, the
    // header, an empty line, the data; every cell followed by a tab, every line by CR LF. Written
    // through a temporary file: on failure the old file stays whole and the result is false.
    bool Savetofile(const QString& afile);
    // Splits aline at tabs into cells and appends them as a row of abox (see TestLineSplit.h). With
    // aNo_Duplicate, a cell whose text the line already holds (without regard to case) becomes
    // text_1, text_2, ..., the first the line does not hold. Never throws.
    void ADD_ELEMENTS(TDBBox& abox, const QString& aline, bool aNo_Duplicate);
    // One entry per header column: name, "[", unit, "]". Throws TDBBoxError when the header has one
    // row only; leaves alist as it is without header columns.
    void GetChnList(QStringList& alist) const;

    QString Filename() const { return FFilename; }
    void SetFilename(const QString& name) { FFilename = name; }
    TDBBox& Targa() { return FdbTarga; }
    TDBBox& Header() { return FDbHeader; }
    TDBBox& Data() { return FdbData; }
    const TDBBox& Targa() const { return FdbTarga; }
    const TDBBox& Header() const { return FDbHeader; }
    const TDBBox& Data() const { return FdbData; }
    int JumpColumns() const { return FJumpColumns; }
    void SetJumpColumns(int count) { FJumpColumns = count; }
    // The encoding found by LoadFile (Cp1252 for a file without a byte-order mark), used by
    // Savetofile.
    platform::TextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(platform::TextEncoding encoding) { m_encoding = encoding; }

    // The number read from line 1.
    quint32 Data_row = 0;

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
    QString FFilename;
    TDBBox FdbTarga;
    TDBBox FDbHeader;
    TDBBox FdbData;
    int FJumpColumns = 1;
    platform::TextEncoding m_encoding = platform::TextEncoding::Cp1252;
};

// The text up to its first carriage return (the whole text when it has none).
QString CutAtCR(const QString& text);
