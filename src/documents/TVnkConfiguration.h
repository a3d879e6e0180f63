#pragma once

#include <QBuffer>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A configuration: an ordered list of named sections, each holding one report template (the
// report engine's template stream). Read and written as a configuration file (.CFG) or as a body
// inside another stream (the document file stores the body after its own header).
//
// File format (integers 32-bit little-endian, LP = length-prefixed UTF-8 string):
//   tag      LP      "[VNK_CFG_FILE]"          (the file only; a document holds the body alone)
//   version  int32   3 when written
//   count    int32   number of sections
//   per section: title LP, size int32, then size bytes of the section's report template.
//
// Invariant: Sections() and the section streams always have the same length.
class TVnkConfiguration {
public:
    static constexpr int currentVersion = 3;
    static const QString fileTag; // "[VNK_CFG_FILE]"

    TVnkConfiguration();
    ~TVnkConfiguration();
    TVnkConfiguration(const TVnkConfiguration&) = delete;
    TVnkConfiguration& operator=(const TVnkConfiguration&) = delete;

    // The file the configuration was last loaded from; callers also set it.
    QString Filename() const { return FFilename; }
    void setFilename(const QString& name) { FFilename = name; }
    const QStringList& Sections() const { return FSections; }
    int sectionCount() const { return int(FSections.size()); }
    // The version read by the last successful load (0 for a new configuration).
    int Version() const { return FVersion; }

    void Clear();
    void addSection(const QString& aTitle);
    // Throws std::out_of_range ("List index out of bounds (n)") for an index outside the list.
    void DeleteSection(int aindex);
    // The section's stream, still owned by the configuration and open for reading and writing;
    // its position is wherever the last reader or writer left it. Index errors as DeleteSection.
    QBuffer* GetCfgStream(int aIndex);
    // The whole template of a section, and replacing it (the position is then at its end).
    QByteArray sectionData(int aIndex) const;
    void setSectionData(int aIndex, const QByteArray& data);

    // Reads a configuration file. A missing file changes nothing; a file with another tag shows
    // "Invalid configuration" and changes nothing; other read errors (a short file, a file that
    // cannot be opened) are raised and change nothing either.
    void LoadCFG(const QString& afile);
    // Writes a configuration file through QSaveFile: a failed write leaves the old file whole.
    // Raises std::runtime_error (or platform::StreamWriteError) on failure.
    void SaveCFG(const QString& afile);
    // Reads a body from the stream's current position into a new list and takes it only when the
    // whole body was read; otherwise the configuration is unchanged and platform::StreamReadError
    // is raised. A count of 0 or less gives no sections.
    void LoadFromStream(QIODevice& aStream);
    // Writes the body at the stream's current position: version 3, the count, then every section
    // completely, whatever its stream's position.
    void SaveToStream(QIODevice& astream);

private:
    void checkIndex(int index) const;

    QString FFilename;
    QStringList FSections;
    QList<std::shared_ptr<QBuffer>> CFGStreams;
    int FVersion = 0;
};
