#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <memory>
#include <stdexcept>

struct z_stream_s;

// Raw Deflate streams (RFC 1951: no zlib or gzip header, no checksum), as the document body uses.

// Failure to inflate: data that is not a complete raw Deflate stream, or output above its limit.
class InflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output of a stream would pass the limit the caller set.
class InflateLimitError : public InflateError {
public:
    using InflateError::InflateError;
};

// Compresses the whole input. Level 1 is the document writer's choice: several times faster than the
// default level for a few percent of size on test files.
QByteArray RawDeflate(QByteArrayView data, int level = 1);

// Inflates a complete raw Deflate stream. The output grows in bounded steps and may not exceed
// `limit` bytes; a stream that is damaged, ends early, or inflates beyond what memory allows raises
// InflateError, one that inflates beyond the limit InflateLimitError, and nothing is returned.
QByteArray RawInflate(QByteArrayView data, qint64 limit);

// A write-only device that compresses everything written to it into one raw Deflate stream and
// passes the compressed bytes on to `sink` in pieces of a megabyte, so that neither the input nor
// the output is ever held whole. finish() ends the stream. A write the sink does not take whole
// fails the write (the platform writers raise their StreamWriteError); the sink keeps its error.
class RawDeflateWriter : public QIODevice {
public:
    explicit RawDeflateWriter(QIODevice& sink, int level = 1);
    ~RawDeflateWriter() override;

    // Ends the stream, passes on the rest and returns the size of the whole stream. Raises
    // platform::StreamWriteError when the sink does not take it.
    qint64 finish();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool deflatePiece(int flush);

    QIODevice& m_sink;
    std::unique_ptr<z_stream_s> m_zs;
    QByteArray m_out;
    qint64 m_packed = 0;
    bool m_finished = false;
};
