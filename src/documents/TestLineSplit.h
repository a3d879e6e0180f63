#pragma once

// How one line of a test file becomes cells. Shared by TDatabrowser::ADD_ELEMENTS (on QString
// lines) and by the file reader (on UTF-8 bytes), so that both split exactly alike.

#include <QtGlobal>

#include <cstring>
#include <vector>

struct TestCellSpan {
    qsizetype start;
    qsizetype length;
};

// Splits `line` (n characters of type Char) at tabs: each cell is the text before the next tab,
// cut at its first carriage return; a tab at the very end adds no cell after it. Then, with
// trimTrailing, trailing empty cells are shortened to one (a line of empty cells keeps one cell).
// An empty line gives no cells.
// While the last two cells are both empty, drops the last one.
template <typename List, typename IsEmpty> void trimTrailingEmptyCells(List& cells, IsEmpty isEmpty) {
    while (cells.size() >= 2 && isEmpty(cells[cells.size() - 1]) && isEmpty(cells[cells.size() - 2]))
        cells.pop_back();
}

// The first position of c in [from, to), or to.
template <typename Char> qsizetype findInLine(const Char* line, qsizetype from, qsizetype to, Char c) {
    if constexpr (sizeof(Char) == 1) {
        const void* hit = std::memchr(line + from, c, size_t(to - from));
        return hit ? static_cast<const Char*>(hit) - line : to;
    } else {
        while (from < to && line[from] != c)
            ++from;
        return from;
    }
}

template <typename Char>
void splitTestLine(const Char* line, qsizetype n, std::vector<TestCellSpan>& cells,
                   bool trimTrailing = true) {
    cells.clear();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype tab = findInLine(line, pos, n, Char('\t'));
        const qsizetype end = findInLine(line, pos, tab, Char('\r'));
        cells.push_back({pos, end - pos});
        pos = tab < n ? tab + 1 : n;
    }
    if (trimTrailing)
        trimTrailingEmptyCells(cells, [](const TestCellSpan& c) { return c.length == 0; });
}
