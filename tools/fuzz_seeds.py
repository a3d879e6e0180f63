#!/usr/bin/env python3
"""Writes the fuzz harnesses' seeds (fuzz/seeds/<reader>/) from the demo's files: small pieces of
each stored format, so that the fuzzers start from inputs that get past the first checks.

    python3 tools/fuzz_seeds.py [path/to/Demo.VNK]
"""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "resources", "demo")
SEEDS = os.path.join(ROOT, "fuzz", "seeds")


def lp(text):
    data = text.encode("utf-8")
    return struct.pack("<i", len(data)) + data


def deflate(data):
    c = zlib.compressobj(1, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def put(reader, name, data):
    folder = os.path.join(SEEDS, reader)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def head_lines(path, n):
    with open(path, "rb") as f:
        return b"".join(f.readlines()[:n])


def main():
    tests = sorted(t for t in os.listdir(DEMO) if t.upper().endswith(".TXT"))
    small_tests = [(t, head_lines(os.path.join(DEMO, t), 24)) for t in tests]
    for name, data in small_tests:
        put("testfile", name, data)
    put("testfile", "duplicates.txt",
        b"6\r\nX\t1\tx\t2\r\nNote:\tuno\tNote:\tdue\r\nA\t\xe0\r\nB\t\r\n#\tF\tF\tf\r\n#\tN\tN\tn\r\n-\r\n0\t1,5\t2\t3\r\n1\t\t\"q\"\t4\r\n")

    templates = sorted(t for t in os.listdir(DEMO) if t.lower().endswith(".xml"))
    sections = []
    for t in templates:
        with open(os.path.join(DEMO, t), "rb") as f:
            xml = f.read()
        put("report_template", t, xml)
        sections.append((os.path.splitext(t)[0], xml))
        # Chart streams are stored in templates as hex: the component stream and the chart blocks.
        for i, m in enumerate(re.finditer(rb"54504630[0-9A-Fa-f]+", xml)):
            stream = bytes.fromhex(m.group(0).decode())
            put("component_stream", "%s_%d.bin" % (t, i), stream)
            put("chart_blocks", "%s_%d.bin" % (t, i), b"\x04" + stream)

    # The demo document that the build makes holds the configured chart.
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "demo", "Demo.VNK")
    if os.path.exists(demo):
        with open(demo, "rb") as f:
            raw = f.read()
        tag = struct.unpack_from("<i", raw, 0)[0]
        size = struct.unpack_from("<q", raw, 4 + tag + 4)[0]
        start = 4 + tag + 4 + 8
        body = zlib.decompressobj(-15).decompress(raw[start:start + size])
        for i, m in enumerate(re.finditer(rb"54504630[0-9A-Fa-f]+", body)):
            stream = bytes.fromhex(m.group(0).decode())
            put("component_stream", "demo_chart_%d.bin" % i, stream)
            put("chart_blocks", "demo_chart_%d.bin" % i, b"\x04" + stream)
        # A chart template is the chart object's element on its own.
        m = re.search(rb"<TfrxPX_Chart\b.*?(/>|</TfrxPX_Chart>)", body, re.S)
        if m:
            put("chart_template", "demo.CTE", b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + m.group(0) + b"\n")

    config = struct.pack("<ii", 3, len(sections))
    for title, xml in sections:
        config += lp(title) + struct.pack("<i", len(xml)) + xml
    put("configuration", "demo.bin", config)
    put("configuration", "empty.bin", struct.pack("<ii", 3, 0))

    files = struct.pack("<ii", 1, len(small_tests))
    for name, data in small_tests:
        files += lp(name) + struct.pack("<q", len(data)) + data
    body = deflate(config + files)
    document = lp("[VNK_DOC_FILE]") + struct.pack("<i", 2) + struct.pack("<q", len(body)) + body
    put("document", "demo-small.VNK", document)
    put("document", "version1.VNK", lp("[VNK_DOC_FILE]") + struct.pack("<i", 1) + config + files)

    put("filter", "header.CFI", lp("IMPORTFILEHEADER") + lp("TFImportAccess") + struct.pack("<i", 1) +
        lp("Prove di trazione") + lp("C:\\Dati\\prove.mdb") + lp("SELECT * FROM Prove WHERE Id = :Valkey"))

    for i, sql in enumerate([
            "SELECT * FROM Prove",
            "SELECT DISTINCT Name FROM Prove WHERE Score > 1.5 AND NOT (Name LIKE 'n[1-3]%') ORDER BY 1 DESC",
            "SELECT TOP 3 PERCENT Id AS K, [Name] FROM Prove AS p WHERE p.Born BETWEEN #1/1/2009# AND #12/31/2012#",
            "SELECT * FROM Prove WHERE Id IN (1, 2, :Valkey) OR Name IS NOT NULL ORDER BY Score, Id;",
    ]):
        put("jet_sql", "query%d.sql" % i, sql.encode())

    # A record selection: conditions, date field, period Lapse, two dates, two columns, shown count.
    put("selection", "lapse.Set", lp("Linea=A\r\nOperatore=D'Amico\r\n") + lp("Data") + struct.pack("<i", 2) +
        struct.pack("<dd", 45000.0, 45031.5) + struct.pack("<i", 2) + lp("Linea") + struct.pack("<i", 80) +
        lp("Data") + struct.pack("<i", 120) + struct.pack("<i", 5))

    # Prepared reports are made by the program itself: a seed of nothing but a plausible start.
    put("prepared_report", "empty.xml", b"<?xml version=\"1.0\"?>\n<PreparedReport/>\n")


if __name__ == "__main__":
    main()
