// Saves one file the way the program does and exits: 0 when saved, 3 with the message on standard
// error when the save failed. The durable-save tests run it, kill it at many points, and limit the
// size of the files it may write.
//
//   save_child <kind> <path> <variant> [file-size limit in bytes]
//
// kind: "document" (a large document, about 24 MB of body), "small-document", "ini" or "cfg";
// variant 0 or 1 gives two different contents for the same kind.

#include "documents/TVnkConfiguration.h"
#include "documents/VnkDocumentFile.h"
#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/resource.h>

namespace {

// Text that compresses about as a test file does: numbers in columns, from a fixed seed.
void writeBody(QIODevice& out, int variant, int megabytes) {
    quint32 x = 12345u + quint32(variant);
    QByteArray line;
    for (int mb = 0; mb < megabytes; ++mb) {
        QByteArray block;
        block.reserve(1 << 20);
        while (block.size() < (1 << 20)) {
            x = x * 1664525u + 1013904223u;
            line = QByteArray::number(x % 100000) + '\t' + QByteArray::number((x >> 8) % 977) + ".25\r\n";
            block += line;
        }
        out.write(block);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const QByteArray kind = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int variant = std::atoi(argv[3]);
    if (argc > 4) {
        // Writes past the limit fail with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(std::atoll(argv[4]));
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    try {
        if (kind == "document" || kind == "small-document") {
            const int megabytes = kind == "document" ? 24 : 0;
            WriteVnkDocument(path, [&](QIODevice& out) {
                out.write(QByteArray("variant ") + QByteArray::number(variant) + '\n');
                writeBody(out, variant, megabytes);
            });
        } else if (kind == "ini") {
            // One key a save, so that the file has exactly two states.
            platform::IniFile ini(path);
            ini.writeString(QStringLiteral("PATH"), QStringLiteral("LASTPATH"),
                            QStringLiteral("/home/prove/variant%1/").arg(variant).repeated(50 + 100 * variant));
        } else if (kind == "cfg") {
            TVnkConfiguration cfg;
            for (int i = 0; i <= variant; ++i)
                cfg.addSection(QStringLiteral("Section %1").arg(i));
            cfg.SaveCFG(path);
        } else {
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
