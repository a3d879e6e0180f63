#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <stdexcept>

// Raw Deflate streams (RFC 1951: no zlib or gzip header, no checksum), as the document body uses.

// Failure to inflate: data that is not a complete raw Deflate stream, or output above its limit.
class InflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compresses the whole input. Level 1 is the document writer's choice: several times faster than the
// default level for a few percent of size on test files.
QByteArray RawDeflate(QByteArrayView data, int level = 1);

// Inflates a complete raw Deflate stream. The output grows in bounded steps and may not exceed
// `limit` bytes; a stream that is damaged, ends early, or inflates beyond the limit (or beyond what
// memory allows) raises InflateError and nothing is returned.
QByteArray RawInflate(QByteArrayView data, qint64 limit);
