/*
 * Holds the settings of a text object as plain values. The inline setters store what they are
 * given without checking it, so odd values surface only where they are used: openDelimiter(),
 * closeDelimiter() and font() substitute defaults, and formatDisplayValue() falls back to plain
 * text. The font is kept as separate name, size and style properties, which font() and setFont()
 * join and split.
 */
#pragma once

#include "platform/report/model/ReportView.h"

#include <QFont>

namespace platform {

// The text object ("memo"): text with expressions between the delimiters (by default "[" and
// "]", such as [Query."Field"] or [Page#]), a display format for the values of those expressions,
// font, alignment, word wrap and stretching. The expressions are evaluated by the preparation; the
// model keeps the text as written.
class MemoView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString ExpressionDelimiters READ expressionDelimiters WRITE setExpressionDelimiters)
    Q_PROPERTY(FormatKind DisplayFormatKind READ displayFormatKind WRITE setDisplayFormatKind)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString FontName READ fontName WRITE setFontName)
    Q_PROPERTY(double FontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(FontStyles FontStyle READ fontStyle WRITE setFontStyle)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(HAlign HAlign READ hAlign WRITE setHAlign)
    Q_PROPERTY(VAlign VAlign READ vAlign WRITE setVAlign)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(StretchMode StretchMode READ stretchMode WRITE setStretchMode)
    Q_PROPERTY(bool AutoWidth READ autoWidth WRITE setAutoWidth)
    Q_PROPERTY(bool HideZeros READ hideZeros WRITE setHideZeros)
    Q_PROPERTY(bool AllowExpressions READ allowExpressions WRITE setAllowExpressions)
    Q_PROPERTY(int Rotation READ rotation WRITE setRotation)
    Q_PROPERTY(double LineSpacing READ lineSpacing WRITE setLineSpacing)
    Q_PROPERTY(double GapX READ gapX WRITE setGapX)
    Q_PROPERTY(double GapY READ gapY WRITE setGapY)
public:
    // The index of a kind is the designer's display-format kind: 0 text, 1 numeric, 2 date-time,
    // 3 boolean.
    enum FormatKind { FormatText, FormatNumeric, FormatDateTime, FormatBoolean };
    // Q_ENUM gives the meta-object the enumerator names, so a property of this type can be read
    // and written by name.
    Q_ENUM(FormatKind)
    enum FontStyleFlag { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    // The flag values are single bits and combine: Bold with Italic is 3.
    Q_DECLARE_FLAGS(FontStyles, FontStyleFlag)
    Q_FLAG(FontStyles)
    enum HAlign { AlignLeft, AlignRight, AlignCenter, AlignBlock };
    // These values differ from Qt's own alignment flags: AlignLeft is 0 here and 1 in Qt.
    // Translate them before passing them to a Qt call.
    Q_ENUM(HAlign)
    enum VAlign { AlignTop, AlignBottom, AlignMiddle };
    // Bottom comes before middle, so the number 1 means bottom and 2 means middle.
    Q_ENUM(VAlign)
    enum StretchMode { NoStretch, Stretch, MaxHeight };
    Q_ENUM(StretchMode)

    explicit MemoView(QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& v) { m_text = v; }
    // Two delimiters separated by a comma: "[,]" or "<%,%>".
    QString expressionDelimiters() const { return m_delimiters; }
    // The pair is stored unparsed and split anew on each call of openDelimiter() and
    // closeDelimiter().
    void setExpressionDelimiters(const QString& v) { m_delimiters = v; }
    QString openDelimiter() const;
    QString closeDelimiter() const;

    FormatKind displayFormatKind() const { return m_formatKind; }
    // Changing the kind leaves the pattern alone, although its meaning depends on the kind; set
    // both together.
    void setDisplayFormatKind(FormatKind k) { m_formatKind = k; }
    // Numeric: a Format pattern ("%0.2f"); date-time: a FormatDateTime pattern ("hh:nn:ss");
    // boolean: "false text,true text".
    QString displayFormat() const { return m_format; }
    // The pattern is not checked here. A numeric one that Format refuses shows up later as an
    // unformatted value.
    void setDisplayFormat(const QString& v) { m_format = v; }

    QString fontName() const { return m_fontName; }
    void setFontName(const QString& v) { m_fontName = v; }
    double fontSize() const { return m_fontSize; }
    // Zero or a negative size is stored and returned as given, but font() then uses 10 points.
    void setFontSize(double points) { m_fontSize = points; }
    FontStyles fontStyle() const { return m_fontStyle; }
    void setFontStyle(FontStyles s) { m_fontStyle = s; }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c) { m_fontColor = c; }
    // Built anew from the stored parts on each call, so changing the returned font does not affect
    // the object.
    QFont font() const;
    // Replaces name and style, and the size when the font has one in points. The colour stays,
    // since a QFont carries none.
    void setFont(const QFont& font);

    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign a) { m_hAlign = a; }
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign a) { m_vAlign = a; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v) { m_wordWrap = v; }
    StretchMode stretchMode() const { return m_stretchMode; }
    void setStretchMode(StretchMode m) { m_stretchMode = m; }
    bool autoWidth() const { return m_autoWidth; }
    void setAutoWidth(bool v) { m_autoWidth = v; }
    bool hideZeros() const { return m_hideZeros; }
    // Only stored here; formatDisplayValue() does not receive this flag, so it formats a zero like
    // any other number.
    void setHideZeros(bool v) { m_hideZeros = v; }
    bool allowExpressions() const { return m_allowExpressions; }
    void setAllowExpressions(bool v) { m_allowExpressions = v; }
    int rotation() const { return m_rotation; }
    // The angle is kept as given and not reduced to one turn: 450 stays 450.
    void setRotation(int degrees) { m_rotation = degrees; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double v) { m_lineSpacing = v; }
    double gapX() const { return m_gapX; }
    void setGapX(double v) { m_gapX = v; }
    double gapY() const { return m_gapY; }
    void setGapY(double v) { m_gapY = v; }

private:
    QString m_text;
    // Matches the square brackets that the delimiter methods use when the comma is absent.
    QString m_delimiters = QStringLiteral("[,]");
    FormatKind m_formatKind = FormatText;
    QString m_format;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    // No flag is set at first, which means a regular font.
    FontStyles m_fontStyle;
    QColor m_fontColor = Qt::black;
    HAlign m_hAlign = AlignLeft;
    VAlign m_vAlign = AlignTop;
    bool m_wordWrap = true;
    StretchMode m_stretchMode = NoStretch;
    bool m_autoWidth = false;
    bool m_hideZeros = false;
    bool m_allowExpressions = true;
    int m_rotation = 0;
    double m_lineSpacing = 2;
    double m_gapX = 2;
    double m_gapY = 1;
};

// Lets Bold | Italic yield FontStyles instead of a plain int; it has to stand outside the class,
// after the flags type is declared.
Q_DECLARE_OPERATORS_FOR_FLAGS(MemoView::FontStyles)

} // namespace platform
