// varnok-mdbread: reads one Access file with libmdb and writes what it found on standard output in
// the stream described in MdbProtocol.h. It runs as a child of the program under resource limits,
// so that a file that makes libmdb crash, loop or swell costs an import error, not the program.

#include "MdbFile.h"
#include "platform/access/MdbProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace proto = platform::mdbproto;

// Gathers one payload in buf_ and sends it with frame(), which needs the finished size for the
// length field and then empties the buffer for the next payload.
class Writer {
public:
    void u8(std::uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    // Shifting puts the low byte first on any host: 258 goes out as 2, 1, 0, 0.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            buf_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void f64(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        for (int i = 0; i < 8; ++i)
            buf_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        buf_.insert(buf_.end(), s.begin(), s.end());
    }
    // Sends the payload gathered so far as one frame.
    void frame(proto::Frame type) {
        // The head is five bytes, the type and the payload length. The End frame has an empty
        // payload and consists of the head alone.
        std::vector<char> head;
        head.push_back(static_cast<char>(type));
        const auto n = static_cast<std::uint32_t>(buf_.size());
        for (int i = 0; i < 4; ++i)
            head.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
        std::fwrite(head.data(), 1, head.size(), stdout);
        if (!buf_.empty())
            std::fwrite(buf_.data(), 1, buf_.size(), stdout);
        buf_.clear();
    }

private:
    std::vector<char> buf_;
};

// Call it with an empty payload, because bytes already gathered would go out in front of the
// message. Its result is the exit code.
int fail(Writer& w, const std::string& message) {
    w.str(message);
    w.frame(proto::Error);
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The magic and the version go out before any frame.
    const unsigned char version[4] = {proto::kVersion & 0xff, (proto::kVersion >> 8) & 0xff,
                                      (proto::kVersion >> 16) & 0xff, (proto::kVersion >> 24) & 0xff};
    std::fwrite(proto::kMagic, 1, 4, stdout);
    std::fwrite(version, 1, 4, stdout);
    Writer w;
    if (argc < 3)
        return fail(w, "usage: varnok-mdbread info|table <path> [<index> <rows>]");
    const std::string mode = argv[1];
    const std::string path = argv[2];
    try {
        platform::mdb::MdbFile file(path);
        if (mode == "info") {
            const auto names = file.tableNames();
            w.str(file.formatName());
            w.u32(static_cast<std::uint32_t>(names.size()));
            for (const auto& n : names)
                w.str(n);
            w.frame(proto::Info);
        } else if (mode == "table" && argc >= 5) {
            // Text without digits gives 0, the first table. An index out of range is refused by
            // openTable.
            const std::size_t index = std::strtoul(argv[3], nullptr, 10);
            const bool rows = std::strcmp(argv[4], "1") == 0;
            const auto columns = file.columns(index);
            // The columns go out before the rows, as the reader needs their types to interpret the
            // cells.
            w.u32(static_cast<std::uint32_t>(columns.size()));
            for (const auto& c : columns) {
                w.str(c.name);
                w.u8(static_cast<std::uint8_t>(c.type));
                w.u32(static_cast<std::uint32_t>(c.size));
            }
            w.frame(proto::Columns);
            if (rows) {
                file.scan(index, [&](std::vector<platform::mdb::RawValue>& row) {
                    // Each row is one frame, so only one row is gathered at a time. A row of NULL,
                    // a number and the text "ab" takes 4 + 1 + 9 + 7 = 21 bytes.
                    w.u32(static_cast<std::uint32_t>(row.size()));
                    for (const auto& v : row) {
                        switch (v.kind) {
                        case platform::mdb::RawValue::Kind::Null:
                            w.u8(proto::NullCell);
                            break;
                        case platform::mdb::RawValue::Kind::Number:
                            w.u8(proto::NumberCell);
                            w.f64(v.number);
                            break;
                        case platform::mdb::RawValue::Kind::Text:
                            w.u8(proto::TextCell);
                            w.str(v.text);
                            break;
                        }
                    }
                    w.frame(proto::Row);
                });
            }
        } else {
            return fail(w, "unknown request " + mode);
        }
    } catch (const std::exception& e) {
        // Rows may already have gone out by now; the reader throws because of the Error frame and
        // drops them.
        return fail(w, e.what());
    }
    // Reached only when the request was carried out to its end, so the reader can tell a complete
    // stream from a broken one. The flush sends what stdio still holds, and its failure shows in
    // the exit code.
    w.frame(proto::End);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
