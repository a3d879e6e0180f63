#include "documents/PackedTexts.h"

#include <algorithm>

quint64 PackedTexts::end(qsizetype i) const {
    const auto high = std::upper_bound(m_wraps.begin(), m_wraps.end(), i) - m_wraps.begin();
    return (quint64(high) << 32) | m_ends[size_t(i)];
}

std::string_view PackedTexts::utf8(qsizetype i) const {
    const quint64 start = i > 0 ? end(i - 1) : 0;
    return std::string_view(m_bytes.data() + start, size_t(end(i) - start));
}

QString PackedTexts::at(qsizetype i) const {
    const std::string_view bytes = utf8(i);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

void PackedTexts::append(std::string_view utf8) {
    const quint64 before = m_bytes.size();
    m_bytes.append(utf8.data(), utf8.size());
    const quint64 after = m_bytes.size();
    const qsizetype index = size();
    for (quint64 boundary = before >> 32; boundary < after >> 32; ++boundary)
        m_wraps.push_back(index);
    m_ends.push_back(quint32(after));
}

void PackedTexts::clear() {
    m_bytes.clear();
    m_ends.clear();
    std::vector<qsizetype>().swap(m_wraps);
}

QStringList PackedTexts::toStringList() const {
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}
