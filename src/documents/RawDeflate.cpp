#include "documents/RawDeflate.h"

#include "platform/stream/StreamError.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// A negative value makes zlib leave out header and checksum; 15 stands for a 32 KiB window. Both
// directions must use the same format.
constexpr int kRawWindowBits = -15;
// One MiB: the smallest growth of the inflate output and the size of the writer's buffer.
constexpr qint64 kStep = 1 << 20;
// One GiB, which fits the 32-bit avail_in and avail_out.
constexpr qint64 kChunk = 1 << 30;

} // namespace

QByteArray RawDeflate(QByteArrayView data, int level) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Cannot start the compressor");
    QByteArray out;
    try {
        // deflateBound gives the worst-case size, so the output needs no growing while
        // compressing.
        out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))));
    } catch (const std::bad_alloc&) {
        // z_stream has no destructor, so each way out must call deflateEnd or the zlib state
        // leaks.
        deflateEnd(&zs);
        throw std::runtime_error("Not enough memory to compress the document");
    }
    // zlib counts in 32-bit units: hand it the input and the output in pieces.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    qint64 inLeft = data.size();
    qint64 outLeft = out.size();
    int rc = Z_OK;
    while (rc == Z_OK || rc == Z_BUF_ERROR) {
        // The next piece is handed over once the last is used up: 2.5 GiB go in as 1, 1 and 0.5
        // GiB. next_in and next_out are not set again, since zlib advances them itself and the
        // pieces are contiguous.
        if (zs.avail_in == 0 && inLeft > 0) {
            zs.avail_in = static_cast<uInt>(std::min<qint64>(inLeft, kChunk));
            inLeft -= zs.avail_in;
        }
        if (zs.avail_out == 0 && outLeft > 0) {
            zs.avail_out = static_cast<uInt>(std::min<qint64>(outLeft, kChunk));
            outLeft -= zs.avail_out;
        }
        const uInt before = zs.avail_out;
        // Z_FINISH may be given only when the last piece has been handed over. Empty input starts
        // with it at once and still yields a valid stream.
        rc = deflate(&zs, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && zs.avail_out == before && outLeft == 0)
            break; // no room left: cannot happen within deflateBound
    }
    const qint64 produced = static_cast<qint64>(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("Compression failed");
    out.truncate(static_cast<qsizetype>(produced));
    return out;
}

QByteArray RawInflate(QByteArrayView data, qint64 limit) {
    z_stream zs{};
    if (inflateInit2(&zs, kRawWindowBits) != Z_OK)
        throw InflateError("Cannot start the decompressor");
    QByteArray out;
    const auto* in = reinterpret_cast<const Bytef*>(data.data());
    qint64 inLeft = data.size();
    qint64 produced = 0;
    int rc = Z_OK;
    try {
        while (true) {
            if (produced == out.size()) {
                if (produced >= limit) {
                    rc = Z_DATA_ERROR;
                    break;
                }
                // First three times the input (test files inflate to about twice their size), then by half
                // again.
                const qint64 grow = out.isEmpty() ? std::max<qint64>(kStep, 3 * inLeft)
                                                  : std::max<qint64>(kStep, out.size() / 2);
                out.resize(static_cast<qsizetype>(std::min<qint64>(limit, out.size() + grow)));
            }
            const uInt chunkIn = static_cast<uInt>(std::min<qint64>(inLeft, kChunk));
            const uInt chunkOut = static_cast<uInt>(std::min<qint64>(out.size() - produced, kChunk));
            zs.next_in = const_cast<Bytef*>(in);
            zs.avail_in = chunkIn;
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            zs.avail_out = chunkOut;
            rc = inflate(&zs, Z_NO_FLUSH);
            const qint64 usedIn = chunkIn - zs.avail_in;
            in += usedIn;
            inLeft -= usedIn;
            produced += chunkOut - zs.avail_out;
            if (rc == Z_STREAM_END)
                break;
            if (rc == Z_BUF_ERROR && inLeft == 0 && zs.avail_out > 0)
                break; // the input ended before the stream did
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                break;
        }
    } catch (const std::bad_alloc&) {
        inflateEnd(&zs);
        throw InflateError("Not enough memory to decompress the document");
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        if (produced >= limit)
            throw InflateLimitError("The compressed data inflates beyond its announced size");
        throw InflateError("The compressed data is damaged or incomplete");
    }
    out.truncate(static_cast<qsizetype>(produced));
    return out;
}

// The buffer can stay uninitialized, since deflatePiece passes on just the bytes that deflate has
// written.
RawDeflateWriter::RawDeflateWriter(QIODevice& sink, int level)
    : m_sink(sink), m_zs(std::make_unique<z_stream_s>()), m_out(qsizetype(kStep), Qt::Uninitialized) {
    *m_zs = z_stream{};
    if (deflateInit2(m_zs.get(), level, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Cannot start the compressor");
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Defined here because z_stream_s is an incomplete type in the header.
RawDeflateWriter::~RawDeflateWriter() {
    deflateEnd(m_zs.get());
}

qint64 RawDeflateWriter::readData(char*, qint64) {
    return -1;
}

// One call of deflate for each megabyte of output, each passed on; false when the sink fails.
bool RawDeflateWriter::deflatePiece(int flush) {
    // Space left in the buffer shows that deflate has taken all its input; a full buffer may mean
    // more is waiting. With Z_FINISH the loop runs on until Z_STREAM_END.
    do {
        m_zs->next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_zs->avail_out = static_cast<uInt>(m_out.size());
        const int rc = deflate(m_zs.get(), flush);
        // Z_BUF_ERROR is let through: it comes up when the previous call filled the buffer exactly
        // and nothing was left to do.
        if (rc == Z_STREAM_ERROR)
            return false;
        const qint64 have = m_out.size() - qint64(m_zs->avail_out);
        if (have > 0 && m_sink.write(m_out.constData(), have) != have)
            return false;
        m_packed += have;
        if (rc == Z_STREAM_END)
            return true;
    } while (m_zs->avail_out == 0 || (flush == Z_FINISH));
    return true;
}

qint64 RawDeflateWriter::writeData(const char* data, qint64 size) {
    if (m_finished)
        return -1;
    qint64 left = size;
    while (left > 0) {
        const uInt piece = static_cast<uInt>(std::min<qint64>(left, kChunk));
        m_zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + (size - left)));
        m_zs->avail_in = piece;
        if (!deflatePiece(Z_NO_FLUSH))
            return -1;
        // The whole piece can be counted off, because deflatePiece returns true only after its
        // input is consumed.
        left -= piece;
    }
    return size;
}

qint64 RawDeflateWriter::finish() {
    if (!m_finished) {
        // Set before the last piece, so the stream is ended once at most; later calls return the
        // count and later writes fail.
        m_finished = true;
        m_zs->next_in = nullptr;
        m_zs->avail_in = 0;
        if (!deflatePiece(Z_FINISH))
            throw platform::StreamWriteError();
    }
    return m_packed;
}
