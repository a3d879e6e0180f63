/*
 * Runs the helper as a child process under resource limits, decodes the frames it writes and
 * builds the file's table list or one table from them. info() and table() each start a new run
 * through runHelper(), which cuts the output into frames and hands each payload to the caller's
 * handler, in the order received. The handler fills a local result, so an exception midway drops
 * it whole. Failures surface as AccessError, and a run that breaks off without a closing frame
 * counts as one.
 */
#include "platform/access/MdbReaderProcess.h"

#include "platform/access/AccessError.h"
#include "platform/access/MdbProtocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

// AddressSanitizer reserves terabytes of address space for its shadow memory at start, so a helper
// built with it cannot start under an address-space limit; such a build relies on the sanitizer's
// own checks instead of the limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

namespace platform {

namespace proto = mdbproto;

namespace {

// 268,435,456 bytes. A frame header that announces more ends the run at once, before its payload
// is awaited.
constexpr quint32 kMaxFrame = 256u << 20; // one row or one table list

// Ole and Binary fall together here, and a number outside the list becomes Other instead of
// failing the whole table.
AccessDataType dataType(quint8 t) {
    switch (t) {
    case proto::Boolean:
        return AccessDataType::Boolean;
    case proto::Byte:
        return AccessDataType::Byte;
    case proto::SmallInt:
        return AccessDataType::SmallInt;
    case proto::Integer:
        return AccessDataType::Integer;
    case proto::Currency:
        return AccessDataType::Currency;
    case proto::Single:
        return AccessDataType::Single;
    case proto::Double:
        return AccessDataType::Double;
    case proto::DateTime:
        return AccessDataType::DateTime;
    case proto::Text:
        return AccessDataType::Text;
    case proto::Memo:
        return AccessDataType::Memo;
    case proto::Numeric:
        return AccessDataType::Numeric;
    case proto::Guid:
        return AccessDataType::Guid;
    case proto::Binary:
    case proto::Ole:
        return AccessDataType::Binary;
    default:
        return AccessDataType::Other;
    }
}

// A Single holds about seven digits: 1.1f is taken as the 1.1 a user typed, not as the double
// 1.100000023841858 nearest to the float.
double singleAsDecimal(double v) {
    const float f = static_cast<float>(v);
    // Infinity and NaN have no decimal digits to go through, so they come back unchanged.
    if (!std::isfinite(f))
        return v;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f); // the shortest text of the float
    // from_chars leaves its target alone when it fails, so the input value would be returned then.
    double d = v;
    std::from_chars(text, end.ptr, d);
    return d;
}

// Only builds the error: most callers throw it, while runHelper() takes its message because it
// must kill the helper first.
AccessError damaged() {
    return AccessError(QStringLiteral("The Access reader sent damaged data."));
}

// Reads one frame's payload; every count is checked against what is left before use.
class Payload {
public:
    // Copies nothing: the payload points into runHelper()'s buffer and is valid only while the
    // handler runs. str() returns a copy, which may be kept.
    Payload(const char* data, quint32 size) : p_(data), left_(size) {}
    quint8 u8() {
        need(1);
        const quint8 v = static_cast<quint8>(*p_);
        skip(1);
        return v;
    }
    quint32 u32() {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(p_);
        skip(4);
        return v;
    }
    double f64() {
        need(8);
        const quint64 bits = qFromLittleEndian<quint64>(p_);
        skip(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    QString str() {
        const quint32 n = u32();
        need(n);
        const QString s = QString::fromUtf8(p_, static_cast<qsizetype>(n));
        skip(n);
        return s;
    }
    // A count of items of at least `minItemSize` bytes each.
    quint32 count(quint32 minItemSize) {
        // Divides instead of multiplying, since n * minItemSize could wrap in 32 bits. With 100
        // bytes left and items of at least 9, 100 / 9 gives 11, so a count of 12 is refused. The
        // reads of the items still check their own lengths.
        const quint32 n = u32();
        if (minItemSize && n > left_ / minItemSize)
            throw damaged();
        return n;
    }

private:
    void need(quint32 n) const {
        if (n > left_)
            throw damaged();
    }
    // Call need() with the same size first: left_ is unsigned and would wrap to a huge value,
    // which would disable every later check.
    void skip(quint32 n) {
        p_ += n;
        left_ -= n;
    }
    const char* p_;
    quint32 left_;
};

using FrameHandler = std::function<void(quint8 type, Payload& payload)>;

// Blocks the calling thread until the helper has ended. Handlers run before the outcome is known,
// so what they collected counts only if this returns normally. When a handler throws, the QProcess
// destructor kills the helper as the stack unwinds.
void runHelper(const QStringList& args, const MdbReaderProcess::Limits& limits, const FrameHandler& onFrame) {
    const QString helper = MdbReaderProcess::helperPath();
    if (helper.isEmpty())
        throw AccessError(QStringLiteral("The Access reader (varnok-mdbread) is not installed."));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These change what libmdb does (search paths, character sets, debug output).
    for (const char* name : {"MDBPATH", "MDBOPTS", "MDBICONV", "MDB_JET3_CHARSET"})
        env.remove(QString::fromLatin1(name));
    if (!kLimitAddressSpace) {
        // The sanitizer's allocator keeps the memory limit instead.
        const qint64 mb = std::max<qint64>(1, limits.memoryBytes >> 20);
        // Options already set stay in front, joined by a colon. A limit of 512 MiB appends
        // malloc_limit_mb=512:hard_rss_limit_mb=576.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                       QStringLiteral("malloc_limit_mb=%1:hard_rss_limit_mb=%2").arg(mb).arg(mb + 64));
    }
    process.setProcessEnvironment(env);
    // Converted before the fork and captured by value, so the child has nothing left to do but
    // fill the struct and make the system calls.
    const rlim_t cpu = static_cast<rlim_t>(limits.cpuSeconds);
    const rlim_t memory = static_cast<rlim_t>(limits.memoryBytes);
    process.setChildProcessModifier([cpu, memory] {
        // Runs in the child between fork and exec: async-signal-safe calls only.
        struct rlimit r;
        // The hard limit is lowered together with the soft one, so an unprivileged helper cannot
        // raise it again.
        r.rlim_cur = r.rlim_max = cpu;
        setrlimit(RLIMIT_CPU, &r);
        r.rlim_cur = r.rlim_max = memory;
        if (kLimitAddressSpace)
            setrlimit(RLIMIT_AS, &r);
        // The file size limit does not apply to pipes, so standard output still works.
        r.rlim_cur = r.rlim_max = 0;
        setrlimit(RLIMIT_FSIZE, &r); // it writes no file
        setrlimit(RLIMIT_CORE, &r);
    });
    process.setProgram(helper);
    // The arguments go to the program as a list without a shell, so spaces or quotes in the path
    // need no escaping.
    process.setArguments(args);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(30000))
        throw AccessError(
            QStringLiteral("The Access reader could not be started: %1").arg(process.errorString()));

    // Starts once the helper runs, so the wait for its start does not count towards timeoutMs.
    QElapsedTimer clock;
    clock.start();
    QByteArray buffer;
    qsizetype pos = 0;
    qint64 total = 0;
    bool headerSeen = false, ended = false;
    QString helperError;
    QByteArray errText;
    // Always throws; the code after each call relies on it not returning.
    auto stop = [&](const QString& why) {
        process.kill();
        process.waitForFinished(5000);
        throw AccessError(why);
    };
    // Consumes every complete frame in the buffer and leaves a partial one, with pos at its first
    // byte, for the next call.
    auto parse = [&] {
        if (!headerSeen) {
            if (buffer.size() - pos < 8)
                return;
            if (std::memcmp(buffer.constData() + pos, proto::kMagic, 4) != 0 ||
                qFromLittleEndian<quint32>(buffer.constData() + pos + 4) != proto::kVersion)
                stop(QStringLiteral("The Access reader is of another version."));
            pos += 8;
            headerSeen = true;
        }
        while (!ended && buffer.size() - pos >= 5) {
            const quint8 type = static_cast<quint8>(buffer[pos]);
            const quint32 len = qFromLittleEndian<quint32>(buffer.constData() + pos + 1);
            if (len > kMaxFrame)
                stop(damaged().message());
            // A frame with a 20-byte payload takes 25 bytes in all; with 18 of them here, pos
            // stays put until more arrive.
            if (buffer.size() - pos - 5 < static_cast<qsizetype>(len))
                return;
            Payload payload(buffer.constData() + pos + 5, len);
            // Moves on by the announced length, not by what the handler reads, so unread bytes at
            // the end of a payload cannot shift the next frame.
            pos += 5 + static_cast<qsizetype>(len);
            if (type == proto::End) {
                ended = true;
            } else if (type == proto::Error) {
                helperError = payload.str();
                ended = true;
            } else {
                onFrame(type, payload);
            }
        }
        // Removing the parsed part moves the rest of the buffer, so it waits until more than 1 MiB
        // has been parsed.
        if (pos > (1 << 20)) {
            buffer.remove(0, pos);
            pos = 0;
        }
    };
    for (;;) {
        const qint64 left = limits.timeoutMs - clock.elapsed();
        if (left <= 0)
            stop(QStringLiteral("Reading the Access file took too long and was stopped."));
        // Sampled before the read: only if the process had already ended by then does an empty
        // read prove that no output is left.
        const bool finished = process.state() == QProcess::NotRunning;
        if (!finished)
            process.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 1000)));
        const QByteArray chunk = process.readAllStandardOutput();
        errText += process.readAllStandardError();
        if (errText.size() > 4096)
            errText = errText.right(4096);
        // Counts everything received in the run, not what the buffer holds now, and is checked
        // before the chunk is added.
        total += chunk.size();
        if (total > limits.outputBytes)
            stop(QStringLiteral("The Access file gives more data than the reader allows."));
        buffer += chunk;
        parse();
        if (finished && chunk.isEmpty())
            break;
        if (!finished && process.state() == QProcess::NotRunning)
            continue; // drain what is left
    }
    process.waitForFinished(5000);
    if (!helperError.isEmpty())
        throw AccessError(helperError);
    // A helper killed by a signal, for instance on reaching its CPU limit, ends up here, as does
    // one that exits without a closing frame.
    if (process.exitStatus() != QProcess::NormalExit || !ended) {
        QString detail = QString::fromUtf8(errText).trimmed();
        throw AccessError(
            QStringLiteral("The Access file could not be read: the reader stopped unexpectedly%1")
                .arg(detail.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(detail)));
    }
}

} // namespace

MdbReaderProcess::MdbReaderProcess(const QString& path, const Limits& limits)
    : path_(path), limits_(limits) {}

// Returns the first executable candidate, or an empty string, which runHelper() reports as not
// installed.
QString MdbReaderProcess::helperPath() {
    const QString name = QStringLiteral("varnok-mdbread");
    // applicationDirPath() needs an application object, which a host program without Qt may not
    // have created.
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
        if (beside.isExecutable())
            return beside.absoluteFilePath();
    }
    // Beside the shared library that holds this code, when a host program loaded it, or where the
    // installed layout puts it relative to that library.
    Dl_info where;
    if (dladdr(reinterpret_cast<void*>(&MdbReaderProcess::helperPath), &where) && where.dli_fname) {
        const QString folder = QFileInfo(QString::fromLocal8Bit(where.dli_fname)).absolutePath();
        const QFileInfo beside(folder + QLatin1Char('/') + name);
        if (beside.isExecutable())
            return beside.absoluteFilePath();
#ifdef VARNOK_MDB_HELPER_FROM_LIBRARY
        const QFileInfo installed(folder + QStringLiteral("/" VARNOK_MDB_HELPER_FROM_LIBRARY "/") + name);
        if (installed.isExecutable())
            return installed.absoluteFilePath();
#endif
    }
#ifdef VARNOK_MDB_HELPER
    const QFileInfo built(QStringLiteral(VARNOK_MDB_HELPER));
    if (built.isExecutable())
        return built.absoluteFilePath();
#endif
    return QString();
}

MdbReaderProcess::Info MdbReaderProcess::info() const {
    Info info;
    runHelper({QStringLiteral("info"), path_}, limits_, [&](quint8 type, Payload& p) {
        if (type != proto::Info)
            throw damaged();
        info.format = p.str();
        // An empty name still takes the 4 bytes of its length.
        const quint32 n = p.count(4);
        for (quint32 i = 0; i < n; ++i)
            info.tables << p.str();
    });
    return info;
}

// The columns frame must come before the rows, because each row is checked and decoded against the
// types it leaves in `types`.
AccessTable MdbReaderProcess::table(int index, bool withRows) const {
    AccessTable t;
    std::vector<AccessDataType> types;
    runHelper({QStringLiteral("table"), path_, QString::number(index),
               withRows ? QStringLiteral("1") : QStringLiteral("0")},
              limits_, [&](quint8 type, Payload& p) {
                  if (type == proto::Columns) {
                      // At least 9 bytes per column: 4 for the name's length, 1 for the type, 4
                      // for the size.
                      const quint32 n = p.count(9);
                      for (quint32 i = 0; i < n; ++i) {
                          AccessColumn c;
                          c.name = p.str();
                          c.type = dataType(p.u8());
                          // The size is signed on the wire; the cast restores the sign, so
                          // 0xFFFFFFFF becomes -1.
                          c.size = static_cast<int>(p.u32());
                          t.columns.append(c);
                          types.push_back(c.type);
                      }
                      return;
                  }
                  if (type != proto::Row)
                      throw damaged();
                  const quint32 n = p.count(1);
                  // Keeps types[i] below in range.
                  if (n != types.size())
                      throw damaged();
                  std::vector<AccessValue> row;
                  row.reserve(n);
                  for (quint32 i = 0; i < n; ++i) {
                      const quint8 kind = p.u8();
                      const AccessDataType ct = types[i];
                      if (kind == proto::NullCell) {
                          row.push_back(AccessValue::null());
                      } else if (kind == proto::TextCell) {
                          row.push_back(AccessValue::text(p.str()));
                      } else if (kind == proto::NumberCell) {
                          // Every non-text value travels as a double, and the column type decides
                          // what it becomes. Any nonzero Boolean is true, be it 1 or -1.
                          const double v = p.f64();
                          if (ct == AccessDataType::Boolean)
                              row.push_back(AccessValue::boolean(v != 0));
                          else if (ct == AccessDataType::DateTime)
                              row.push_back(AccessValue::dateTime(v));
                          else if (ct == AccessDataType::Single)
                              row.push_back(AccessValue::number(singleAsDecimal(v)));
                          else
                              row.push_back(AccessValue::number(v));
                      } else {
                          // The length of an unknown kind is not known, so the rest of the row
                          // could not be read either.
                          throw damaged();
                      }
                  }
                  t.rows.push_back(std::move(row));
              });
    // Lets the caller tell a table without rows from one whose rows were not requested.
    t.rowsLoaded = withRows;
    return t;
}

} // namespace platform
