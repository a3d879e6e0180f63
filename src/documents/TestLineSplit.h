#pragma once

// How one line of a test file becomes cells. Shared by TDatabrowser::ADD_ELEMENTS (on QString
// lines) and by the file reader (on UTF-8 bytes), so that both split exactly alike.

#include <QtGlobal>

#include <vector>

struct TestCellSpan {
    qsizetype start;
    qsizetype length;
};

// While the last two cells are both empty, drops the last one.
template <typename List, typename IsEmpty> void trimTrailingEmptyCells(List& cells, IsEmpty isEmpty) {
    while (cells.size() >= 2 && isEmpty(cells[cells.size() - 1]) && isEmpty(cells[cells.size() - 2]))
        cells.pop_back();
}

// Splits `line` (n characters of type Char) at tabs: each cell is the text before the next tab,
// cut at its first carriage return; a tab at the very end adds no cell after it. Then, with
// trimTrailing, trailing empty cells are shortened to one (a line of empty cells keeps one cell).
// An empty line gives no cells.
template <typename Char>
void splitTestLine(const Char* line, qsizetype n, std::vector<TestCellSpan>& cells,
                   bool trimTrailing = true) {
    cells.clear();
    // One pass: a cell runs to the next tab; the first carriage return in it ends its text.
    qsizetype start = 0;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const Char c = line[i];
        if (c == Char('\t')) {
            cells.push_back({start, (cut < 0 ? i : cut) - start});
            start = i + 1;
            cut = -1;
        } else if (c == Char('\r') && cut < 0) {
            cut = i;
        }
    }
    if (start < n)
        cells.push_back({start, (cut < 0 ? n : cut) - start});
    if (trimTrailing)
        trimTrailingEmptyCells(cells, [](const TestCellSpan& c) { return c.length == 0; });
}
