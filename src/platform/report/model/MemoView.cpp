/*
 * Derives the delimiters and a QFont from the stored properties, and splits a QFont back into
 * them.
 */
#include "platform/report/model/MemoView.h"

namespace platform {

MemoView::MemoView(QObject* parent) : ReportView(parent) {
    setWidth(100);
    setHeight(18.9);
}

QString MemoView::openDelimiter() const {
    // "<%,%>" has its comma at index 2, which gives "<%" here and "%>" in closeDelimiter();
    // without a comma both use square brackets.
    const int comma = m_delimiters.indexOf(QLatin1Char(','));
    return comma < 0 ? QStringLiteral("[") : m_delimiters.left(comma);
}

QString MemoView::closeDelimiter() const {
    const int comma = m_delimiters.indexOf(QLatin1Char(','));
    return comma < 0 ? QStringLiteral("]") : m_delimiters.mid(comma + 1);
}

QFont MemoView::font() const {
    QFont f(m_fontName);
    f.setPointSizeF(m_fontSize > 0 ? m_fontSize : 10);
    f.setBold(m_fontStyle & Bold);
    f.setItalic(m_fontStyle & Italic);
    f.setUnderline(m_fontStyle & Underline);
    f.setStrikeOut(m_fontStyle & StrikeOut);
    return f;
}

void MemoView::setFont(const QFont& f) {
    m_fontName = f.family();
    // QFont reports -1 point for a font sized in pixels, so the earlier size is kept.
    m_fontSize = f.pointSizeF() > 0 ? f.pointSizeF() : m_fontSize;
    FontStyles s;
    s.setFlag(Bold, f.bold());
    s.setFlag(Italic, f.italic());
    s.setFlag(Underline, f.underline());
    s.setFlag(StrikeOut, f.strikeOut());
    m_fontStyle = s;
}

} // namespace platform
