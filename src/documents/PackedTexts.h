#pragma once

#include "documents/MappedArray.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

// A list of texts kept as UTF-8 one after another in one buffer, with the end of each: millions of
// short texts cost little more than their bytes (a QStringList would spend a block and a header
// on each).
class PackedTexts {
public:
    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // The UTF-8 bytes of text i (valid until the list changes); 0 <= i < size().
    std::string_view utf8(qsizetype i) const;
    QString at(qsizetype i) const;
    void append(std::string_view utf8);
    // The bytes of all the texts together.
    qsizetype textBytes() const { return qsizetype(m_bytes.size()); }
    void clear();
    QStringList toStringList() const;

    friend bool operator==(const PackedTexts& a, const PackedTexts& b) {
        return a.m_bytes == b.m_bytes && a.m_ends == b.m_ends;
    }

private:
    quint64 end(qsizetype i) const;

    MappedArray<char> m_bytes;
    // The low 32 bits of each text's end in m_bytes.
    MappedArray<quint32> m_ends;
    // For each 4 GiB boundary of m_bytes, the index of the first text that ends beyond it.
    std::vector<qsizetype> m_wraps;
};
