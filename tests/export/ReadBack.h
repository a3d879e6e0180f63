#pragma once

// Reads exported spreadsheets back with the Python readers (python3-openpyxl for .xlsx,
// python3-xlrd for .xls) and returns what they saw as JSON: per sheet its name, its non-empty
// cells by reference ("B3") as [type, value, number format, bold, font, fill, left border style,
// horizontal alignment], its merged ranges, and its size.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace exporttest {

inline QString python() {
    // The Debian interpreter has the Debian modules; a python3 earlier on PATH may not.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

inline const char* xlsxScript() {
    return R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            t = type(v).__name__
            if hasattr(v, 'isoformat'):
                v = v.isoformat()
            fill = c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else None
            cells[c.coordinate] = [t, v, c.number_format, bool(c.font.b), c.font.name, fill,
                                   c.border.left.style, c.alignment.horizontal]
    images = []
    for im in ws._images:
        a = im.anchor._from
        images.append([a.row, a.col])
    out.append({'name': ws.title, 'cells': cells,
                'merged': sorted(str(r) for r in ws.merged_cells.ranges),
                'rows': ws.max_row, 'columns': ws.max_column, 'images': images,
                'title': wb.properties.title})
print(json.dumps(out))
)";
}

inline const char* xlsScript() {
    return R"(
import sys, json, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
types = {1: 'str', 2: 'float', 3: 'datetime', 4: 'bool', 5: 'error'}
out = []
for sh in b.sheets():
    cells = {}
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype in (0, 6):
                continue
            v = cell.value
            if cell.ctype == 3:
                v = xlrd.xldate.xldate_as_datetime(v, b.datemode).isoformat()
            xf = b.xf_list[cell.xf_index]
            font = b.font_list[xf.font_index]
            fmt = b.format_map[xf.format_key].format_str
            fill = None
            if xf.background.fill_pattern == 1:
                rgb = b.colour_map.get(xf.background.pattern_colour_index)
                fill = 'FF%02X%02X%02X' % tuple(rgb) if rgb else None
            styles = {0: None, 1: 'thin', 2: 'medium', 5: 'thick'}
            halign = {0: None, 1: 'left', 2: 'center', 3: 'right', 5: 'justify'}
            cells[xlrd.cellname(r, c)] = [types[cell.ctype], v, fmt, bool(font.bold), font.name, fill,
                                          styles.get(xf.border.left_line_style),
                                          halign.get(xf.alignment.hor_align)]
    merged = []
    for (r0, r1, c0, c1) in sh.merged_cells:
        merged.append('%s:%s' % (xlrd.cellname(r0, c0), xlrd.cellname(r1 - 1, c1 - 1)))
    out.append({'name': sh.name, 'cells': cells, 'merged': sorted(merged),
                'rows': sh.nrows, 'columns': sh.ncols})
print(json.dumps(out))
)";
}

// The sheets as the reader saw them; an empty array (and a failed expectation in `error`) when the
// reader refused the file.
inline QJsonArray readBack(const QString& path, bool xlsx, QString* error) {
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(xlsx ? xlsxScript() : xlsScript()), path});
    if (!p.waitForFinished(60000)) {
        *error = QStringLiteral("reader did not finish");
        return {};
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(out).array();
}

} // namespace exporttest
