#pragma once

// The Varnok document file (.VNK): a configuration and the test files it was shown on, in one file.
//
//   int32 14, "[VNK_DOC_FILE]"      the tag, as a length-prefixed string
//   int32 version                   2 when written
//   int64 N                         version 2 and later: the size of the compressed body
//   N bytes                         the body as a raw Deflate stream (RFC 1951)
//
// Version 1 and older keep the body uncompressed right after the version, without N. The body is
// the configuration block (TVnkConfiguration::SaveToStream) followed by the files block
// (TDBMaster::SaveFileToStream):
//
//   int32 files-block version (1), int32 F, then F times: LP file name, int64 B, B bytes of text
//
// All integers are little-endian.

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

inline constexpr char kVnkDocumentTag[] = "[VNK_DOC_FILE]";
inline constexpr qint32 kVnkDocumentVersion = 2;

// A document that cannot be read or written: the message says why.
class DocumentFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds on what reading one document may unpack, whatever its fields say: the whole body once
// inflated, and each stored test file. The defaults are far beyond any real document (a test of a
// million rows by ten channels is about 100 MB); the settings file can raise them
// (DocumentLimitsFromSettings).
struct DocumentLimits {
    qint64 maxBodyBytes = qint64(1024) << 20;
    qint64 maxFileBytes = qint64(512) << 20;
};

// The limits of "VNKDATA.INI", section Setup: MAX_DOCUMENT_MB and MAX_TEST_FILE_MB, each a whole
// number of megabytes above 0; a missing or unusable value keeps the default.
DocumentLimits DocumentLimitsFromSettings();

// The whole file for a body: tag, version 2, the size and the raw-deflated body.
QByteArray EncodeVnkDocument(const QByteArray& body, int level = 1);

// Writes EncodeVnkDocument(body) to `path` through a temporary file renamed at the end, so that a
// failed save leaves an existing file whole. Raises DocumentFileError on failure.
void WriteVnkDocument(const QString& path, const QByteArray& body, int level = 1);

// The same for a body that `writeBody` writes to the device it is given, which compresses it into the
// temporary file as it comes, so that the body is never held whole. Whatever `writeBody` raises leaves
// an existing file whole and is passed on; a failed write raises DocumentFileError.
void WriteVnkDocument(const QString& path, const std::function<void(QIODevice&)>& writeBody, int level = 1);

// Reads the body of a document from the device's current position (a file's compressed body is
// inflated from the file's mapping, not copied first). Returns false, having read only
// the tag, when the device does not begin with "[VNK_DOC_FILE]". Raises platform::StreamReadError
// for a file shorter than its fields say and DocumentFileError for a body that does not inflate or
// that inflates beyond the limit.
bool ReadVnkDocumentBody(QIODevice& device, QByteArray& body, const DocumentLimits& limits = {});

// The file-name part of a name stored in a document: folders and drives ("\", "/", ":") are cut off.
// Raises DocumentFileError for a name that would not name a file of its own (empty, ".", "..", NUL).
QString StoredFileNamePart(const QString& storedName);

// Creates a new, empty sub-folder of `tempFolder` for one opened document and returns its path
// (ending with '/'). The folder is named after the document's file ("Demo" for Demo.VNK), with "_1",
// "_2", ... when that name is taken, so that the paths shown tell documents apart; a marker file
// (kDocumentFolderMarker) in it says that it is a document's. Raises DocumentFileError when it
// cannot be made.
QString NewDocumentFolder(const QString& tempFolder, const QString& documentPath);
inline constexpr char kDocumentFolderMarker[] = ".varnok-document";
// Whether `folder` is one that NewDocumentFolder made (or an earlier release's "DOC_..." folder).
bool IsDocumentFolder(const QFileInfo& folder);

// Reads the files block from the device's current position and writes every stored test file into
// `folder` (which must exist) under the file-name part of its stored name: the lines in the encoding
// the stored bytes have (byte-order mark kept), each ended by CR LF. A name stored twice is written
// as name_1.ext, name_2.ext, ... Appends the paths to `paths`. Raises platform::StreamReadError for a
// short or inconsistent block and DocumentFileError when a file cannot be written or is larger than
// the limit (nothing of that file is written).
void ExtractDocumentFiles(QStringList& paths, QIODevice& device, const QString& folder,
                          const DocumentLimits& limits = {});
