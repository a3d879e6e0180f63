/*
 * Turns the pages of a prepared report into layout items for the spreadsheet writers: texts with
 * their values, pictures and styles, with rectangles in millimetres. One converter per export
 * looks at the objects, chooses text, number, date or picture for them, and shares styles and
 * images through caches of layout indices. The format helpers read a shown text back into a value
 * when the object carries none. convert() fills all pages in one go, while PageByPage adds empty
 * pages first and then fills them on request, holding the items of one page at a time.
 */
#include "platform/report/export/PreparedToLayout.h"

#include "platform/report/engine/PreparedReport.h"
#include "platform/report/export/ExportFile.h"
#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/ShapeView.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/text/Conversions.h"
#include "platform/text/DateTime.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QTextDocumentFragment>

#include <cmath>

namespace platform {

namespace {

constexpr double kPxPerMm = ReportPage::pixelsPerMillimetre;

// Prepared objects are measured in report pixels, layout items in millimetres.
QRectF toMm(double left, double top, double width, double height) {
    return QRectF(left / kPxPerMm, top / kPxPerMm, width / kPxPerMm, height / kPxPerMm);
}

// Pattern text outside quotes, with the quoted parts given to `literal`.
template <typename Plain, typename Literal>
void walkPattern(const QString& pattern, Plain plain, Literal literal) {
    // plain gets the index of an unquoted character and returns the index to go on from, which
    // must lie further on or the loop never ends. Returning the pattern's size stops the walk. For
    // 0.00" kg" plain can be called for each of the four characters of 0.00, and literal is called
    // once with the text between the quotes.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as its literal.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else {
            i = plain(i);
        }
    }
}

bool startsWithNoCase(const QString& s, qsizetype at, QLatin1StringView word) {
    return s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Reads up to `maxDigits` digits (at least one) at `pos`.
bool readDigits(const QString& s, qsizetype& pos, int maxDigits, int* value) {
    // The digit limit separates fields that stand without a separator: 20240131 under yyyymmdd
    // reads as 4, 2 and 2 digits. With no digit at pos, pos stays where it is and the result is
    // false.
    int n = 0, v = 0;
    while (pos < s.size() && n < maxDigits && s[pos].isDigit()) {
        v = v * 10 + s[pos].digitValue();
        ++pos;
        ++n;
    }
    *value = v;
    return n > 0;
}

// Matches the longest of `names` at `pos` (without regard to case); its index in *index.
bool readName(const QString& s, qsizetype& pos, const QStringList& names, int* index) {
    // Taking the longest match keeps a name from being cut short by another one that begins it:
    // with Mar and Mars in one list, the text Mars matches the second. On a miss, pos and index
    // stay as they were.
    int best = -1;
    qsizetype bestLength = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        if (!n.isEmpty() && n.size() > bestLength &&
            s.mid(pos, n.size()).compare(n, Qt::CaseInsensitive) == 0) {
            best = i;
            bestLength = n.size();
        }
    }
    if (best < 0)
        return false;
    pos += bestLength;
    *index = best;
    return true;
}

} // namespace

// Writes a date format out in full by replacing its shorthand with the patterns of the settings: c
// is the short date, followed by the long time if withTime is set, ddddd and dddddd are the short
// and long date, t and tt the short and long time. An empty format counts as c. With a short date
// format of dd.mm.yyyy, "ddddd hh:nn" becomes "dd.mm.yyyy hh:nn".
QString PreparedToLayout::expandDateFormat(const QString& displayFormat, const FormatSettings& settings,
                                           bool withTime) {
    const QString trimmed = displayFormat.trimmed();
    const QString full = withTime ? settings.shortDateFormat + QLatin1Char(' ') + settings.longTimeFormat
                                  : settings.shortDateFormat;
    if (trimmed.isEmpty())
        return full;
    QString out;
    walkPattern(
        displayFormat,
        [&](qsizetype i) -> qsizetype {
            const QChar c = displayFormat[i].toLower();
            // Runs are measured without regard to case, since dD is the same field as dd.
            qsizetype run = 1;
            while (i + run < displayFormat.size() && displayFormat[i + run].toLower() == c)
                ++run;
            if (c == QLatin1Char('c') && run == 1) {
                // The walk goes over displayFormat alone, so patterns pasted in here are not
                // expanded again.
                out += full;
            } else if (c == QLatin1Char('d') && run == 5) {
                out += settings.shortDateFormat;
            } else if (c == QLatin1Char('d') && run == 6) {
                out += settings.longDateFormat;
            } else if (c == QLatin1Char('t') && run <= 2) {
                out += run == 1 ? settings.shortTimeFormat : settings.longTimeFormat;
            } else {
                out += displayFormat.mid(i, run);
            }
            return i + run;
        },
        [&](const QString& text) { out += QLatin1Char('"') + text + QLatin1Char('"'); });
    return out;
}

// Undoes the display format step by step: quoted literals and thousand separators are taken out,
// and what remains must read as a finite number. With comma and point as separators, "1,234.50 kg"
// under #,##0.00" kg" loses its unit, then the comma, and gives 1234.5. On false, value is left
// untouched.
bool PreparedToLayout::readNumber(const QString& shown, const QString& displayFormat,
                                  const FormatSettings& settings, double* value) {
    QString s = shown;
    bool grouped = false;
    if (displayFormat.contains(QLatin1Char('%'))) {
        // A Format specifier: %n and %m group thousands; %x shows hexadecimal, which is no number
        // a reader takes back as the value.
        const QString lower = displayFormat.toLower();
        if (lower.contains(QLatin1Char('x')))
            return false;
        grouped = lower.contains(QLatin1Char('n')) || lower.contains(QLatin1Char('m'));
    } else {
        // A FormatFloat pattern: its quoted literals are no part of the number.
        walkPattern(
            displayFormat,
            [&](qsizetype i) {
                // A comma in the pattern asks for grouping, whatever character the settings show
                // for it.
                if (displayFormat[i] == QLatin1Char(','))
                    grouped = true;
                return i + 1;
            },
            [&](const QString& literal) {
                if (!literal.isEmpty())
                    s.replace(literal, QString());
            });
    }
    // When both separators are the same character, removing it would also take the decimal
    // separator, so the text stays as it is.
    if (grouped && settings.thousandSeparator != settings.decimalSeparator)
        s.remove(settings.thousandSeparator);
    s = s.trimmed();
    if (s.isEmpty())
        return false;
    double v = 0;
    if (TryStrToFloat(s, v, settings) && std::isfinite(v)) {
        *value = v;
        return true;
    }
    // A negative section shown in parentheses: "(12.50)".
    if (s.size() > 2 && s.front() == QLatin1Char('(') && s.back() == QLatin1Char(')') &&
        displayFormat.contains(QLatin1Char(';')) && TryStrToFloat(s.mid(1, s.size() - 2), v, settings) &&
        std::isfinite(v)) {
        *value = -v;
        return true;
    }
    return false;
}

// Walks the display format and consumes the text in step: a field reads digits or a name at pos,
// and everything else must match as a literal. "05.03.2024 14:30" under dd.mm.yyyy hh:nn gives day
// 5, month 3, year 2024, hour 14 and minute 30. An empty format or a plain c goes to the general
// date parser instead. The result is a day number with the time as its fraction, and value changes
// only on success.
bool PreparedToLayout::readDateTime(const QString& shown, const QString& displayFormat,
                                    const FormatSettings& settings, double* value) {
    const QString text = shown.trimmed();
    if (text.isEmpty())
        return false;
    const QString trimmed = displayFormat.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0) {
        TDateTime v = 0;
        if (!TryStrToDateTime(text, v, settings))
            return false;
        *value = v;
        return true;
    }
    const QString pattern = expandDateFormat(displayFormat, settings, false);
    // Date fields start at -1 to tell a missing field from one that was read; missing time fields
    // count as 0.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, msec = 0;
    int pm = -1; // -1: no am/pm marker; 0 am; 1 pm
    // Tells m as minutes from m as month: it is minutes in hh:mm, since the separator leaves the
    // flag set, and a month in dd.mm.
    bool afterHour = false;
    qsizetype pos = 0;
    bool ok = true;
    auto matchLiteral = [&](const QString& lit) {
        if (text.mid(pos, lit.size()).compare(lit, Qt::CaseInsensitive) != 0) {
            ok = false;
            return;
        }
        pos += lit.size();
    };
    walkPattern(
        pattern,
        [&](qsizetype i) -> qsizetype {
            // After a mismatch this ends the walk, as the remaining fields would be read from the
            // wrong place.
            if (!ok)
                return pattern.size();
            const QChar c = pattern[i].toLower();
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run].toLower() == c)
                ++run;
            if (c == QLatin1Char('a')) {
                // am/pm, a/p, ampm
                for (const auto& [marker, am, pmText] :
                     {std::tuple{QLatin1StringView("am/pm"), QStringLiteral("am"), QStringLiteral("pm")},
                      std::tuple{QLatin1StringView("a/p"), QStringLiteral("a"), QStringLiteral("p")},
                      std::tuple{QLatin1StringView("ampm"), settings.timeAmString, settings.timePmString}}) {
                    // An a that starts none of the markers goes on to the switch and is matched as
                    // a literal.
                    if (!startsWithNoCase(pattern, i, marker))
                        continue;
                    if (text.mid(pos, am.size()).compare(am, Qt::CaseInsensitive) == 0) {
                        pm = 0;
                        pos += am.size();
                    } else if (text.mid(pos, pmText.size()).compare(pmText, Qt::CaseInsensitive) == 0) {
                        pm = 1;
                        pos += pmText.size();
                    } else {
                        ok = false;
                    }
                    // The whole marker is skipped, not just the run of a, or its m would be read
                    // as a month or minute.
                    return i + marker.size();
                }
            }
            bool read = true;
            int index = 0;
            switch (c.unicode()) {
            case 'd':
                // Three or more d stand for a weekday name, which must be present but is not
                // compared with the date.
                if (run <= 2)
                    read = readDigits(text, pos, 2, &day);
                else
                    read = readName(text, pos, run == 3 ? settings.shortDayNames : settings.longDayNames,
                                    &index);
                afterHour = false;
                break;
            case 'm':
                // Only m and mm can be minutes; longer runs are month names even right after an
                // hour.
                if (afterHour && run <= 2) {
                    read = readDigits(text, pos, 2, &minute);
                } else if (run <= 2) {
                    read = readDigits(text, pos, 2, &month);
                } else {
                    read = readName(text, pos, run == 3 ? settings.shortMonthNames : settings.longMonthNames,
                                    &index);
                    // The first name in the list is month 1.
                    month = index + 1;
                }
                afterHour = false;
                break;
            case 'y':
                read = readDigits(text, pos, run <= 2 ? 2 : 4, &year);
                // Two-digit years below 50 belong to 2000 and the others to 1900: 24 becomes 2024
                // and 87 becomes 1987.
                if (read && run <= 2)
                    year += year < 50 ? 2000 : 1900;
                afterHour = false;
                break;
            case 'h':
                read = readDigits(text, pos, 2, &hour);
                afterHour = true;
                break;
            case 'n':
                read = readDigits(text, pos, 2, &minute);
                afterHour = false;
                break;
            case 's':
                read = readDigits(text, pos, 2, &second);
                afterHour = false;
                break;
            case 'z':
                read = readDigits(text, pos, 3, &msec);
                afterHour = false;
                break;
            case '/':
                // A slash or colon in the pattern stands for the separator of the settings, not
                // for itself.
                matchLiteral(QString(settings.dateSeparator));
                return i + 1;
            case ':':
                matchLiteral(QString(settings.timeSeparator));
                return i + 1;
            default:
                // Anything else, spaces included, has to stand in the text as it does in the
                // pattern, apart from case.
                matchLiteral(pattern.mid(i, run));
                return i + run;
            }
            if (!read)
                ok = false;
            return i + run;
        },
        [&](const QString& literal) {
            if (ok)
                matchLiteral(literal);
        });
    // Text left over means that the format does not describe it, so a partial match is not taken
    // as a value.
    if (!ok || text.mid(pos).trimmed().size() != 0)
        return false;
    if (pm >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
        hour = hour % 12 + (pm == 1 ? 12 : 0);
    }
    const bool anyDate = year >= 0 || month >= 0 || day >= 0;
    if (anyDate && (year < 0 || month < 0 || day < 0))
        return false; // a day without its year (or month) names no date
    // Without date fields the date stays 0 and the value is the time of day alone, 0.25 for 06:00.
    // Before day 0 the time is subtracted, because TDateTime counts the fraction away from zero:
    // day -2 at 06:00 is -2.25.
    TDateTime date = 0, time = 0;
    if (anyDate && !TryEncodeDate(year, month, day, date))
        return false;
    if (!TryEncodeTime(hour, minute, second, msec, time))
        return false;
    *value = date >= 0 ? date + time : date - time;
    return true;
}

namespace {

// Converts objects page by page into one layout. The caches hold indices into that layout's styles
// and images and live as long as the converter, so what repeats on later pages can be shared, and
// one instance serves one layout only. The report and the options are held by reference and must
// outlive it.
class Converter {
public:
    Converter(const PreparedReport& report, ExportLayout* layout, const PreparedToLayout::Options& options)
        : m_report(report), m_layout(layout), m_options(options) {}

    // With `boxesOnly`, texts become text items of their rectangle alone (no text, value or style).
    void page(int index, ExportPage& out, bool boxesOnly = false) {
        const PreparedPage& src = m_report.page(index);
        out.reserve(src.objects.size());
        // Pictures are converted in full in this mode too; a later full pass finds them in the
        // caches.
        m_boxesOnly = boxesOnly;
        for (const PreparedObject& o : src.objects)
            object(o, out);
        m_boxesOnly = false;
    }

private:
    // The value goes into the low two bits of the style key, so there is room for four variants at
    // most.
    enum Variant { AsText, AsNumber, AsDate, AsDateTime };

    void object(const PreparedObject& o, ExportPage& out) {
        ReportView* v = m_report.viewOf(o);
        if (!v || !v->isPrintable())
            return; // not Printable: shown in the preview only
        // Memos and rich texts come before the vector check, so their text stays text even when
        // they do not allow vector export.
        if (auto* memo = qobject_cast<MemoView*>(v))
            return text(o, *memo, out);
        if (auto* rich = qobject_cast<RichView*>(v)) {
            if (m_boxesOnly)
                return void(out.addText(toMm(o.left, o.top, o.width, o.height), QString()));
            // Only plain text is passed on; the formatting inside the HTML is dropped.
            const QString plain = QTextDocumentFragment::fromHtml(o.text).toPlainText();
            out.addText(toMm(o.left, o.top, o.width, o.height), plain, style(o, *rich, AsText));
            return;
        }
        if (!v->AllowVectorExport())
            return drawnItem(o, out);
        if (auto* picture = qobject_cast<PictureView*>(v))
            return pictureItem(o, *picture, out);
        // Lines and shapes stand for the frames that cells already have and would only cover them.
        if (qobject_cast<LineView*>(v) || qobject_cast<ShapeView*>(v))
            return;
        // Kinds of view that have no branch above still appear, as pictures.
        drawnItem(o, out);
    }

    void text(const PreparedObject& o, MemoView& memo, ExportPage& out) {
        const QRectF rect = toMm(o.left, o.top, o.width, o.height);
        if (o.text.isEmpty() && !memo.fillColor().isValid() && !memo.frameSides())
            return; // nothing to show: it would only add row and column edges
        // Objects with nothing to show are skipped before this, so that this pass gives the same
        // rectangles as a full one.
        if (m_boxesOnly)
            return void(out.addText(rect, QString()));
        const MemoView::FormatKind kind = memo.displayFormatKind();
        // The value of a one-expression text, else the shown text read back under its format (a
        // field that holds a number as text, say). A hidden zero stays the empty text it shows.
        double value = o.value;
        bool number = false, date = false;
        if (!o.text.isEmpty() && o.valueKind != PreparedObject::NoValue) {
            // A number under a text format is still stored as a number, only without a display
            // format. A date depends on the memo's format, not on the kind of value the object
            // carries.
            number = o.valueKind == PreparedObject::NumberValue &&
                     (kind == MemoView::FormatNumeric || kind == MemoView::FormatText);
            date = kind == MemoView::FormatDateTime;
        } else if (kind == MemoView::FormatNumeric) {
            // An empty text can get here too; both readers refuse it, so it ends as text.
            number = PreparedToLayout::readNumber(o.text, memo.displayFormat(), m_options.settings, &value);
        } else if (kind == MemoView::FormatDateTime) {
            date = PreparedToLayout::readDateTime(o.text, memo.displayFormat(), m_options.settings, &value);
        }
        if (number && std::isfinite(value)) {
            out.addNumber(rect, value, o.text,
                          style(o, memo, kind == MemoView::FormatNumeric ? AsNumber : AsText));
        } else if (date && std::isfinite(value)) {
            // The threshold is about 0.09 ms, enough to ignore rounding: 45000.25 gets a date and
            // time format, 45000 a date alone. This matters for an empty format or c, which do not
            // say whether a time is shown.
            const bool withTime = std::fabs(value - std::trunc(value)) > 1e-9;
            out.addDate(rect, value, o.text, style(o, memo, withTime ? AsDateTime : AsDate));
        } else {
            out.addText(rect, o.text, style(o, memo, AsText));
        }
    }

    // The style of an object; objects of one shared style share its index.
    int style(const PreparedObject& o, const ReportView& view, Variant variant) {
        // The key joins prototype and variant: prototype 5 gives 21 as a number and 22 as a date.
        // They are kept apart because objects of one prototype can end up as different variants,
        // with different display formats. Objects with a negative prototype are not cached and add
        // their style each time.
        const quint64 key = o.prototype >= 0 ? (quint64(o.prototype) << 2 | variant) : ~quint64(0);
        if (o.prototype >= 0) {
            auto it = m_styles.constFind(key);
            if (it != m_styles.constEnd())
                return *it;
        }
        ExportStyle s;
        // Font and alignment come from memos alone; a rich text keeps ExportStyle's defaults for
        // them and takes fill and frame from its view.
        if (auto* memo = qobject_cast<const MemoView*>(&view)) {
            s.fontFamily = memo->fontName();
            s.fontSize = memo->fontSize();
            s.bold = memo->fontStyle().testFlag(MemoView::Bold);
            s.italic = memo->fontStyle().testFlag(MemoView::Italic);
            s.underline = memo->fontStyle().testFlag(MemoView::Underline);
            s.strikeOut = memo->fontStyle().testFlag(MemoView::StrikeOut);
            s.textColor = memo->fontColor();
            switch (memo->hAlign()) {
            case MemoView::AlignRight:
                s.hAlign = ExportStyle::Right;
                break;
            case MemoView::AlignCenter:
                s.hAlign = ExportStyle::Center;
                break;
            case MemoView::AlignBlock:
                s.hAlign = ExportStyle::Justify;
                break;
            default:
                s.hAlign = ExportStyle::Left;
            }
            s.vAlign = memo->vAlign() == MemoView::AlignBottom   ? ExportStyle::Bottom
                       : memo->vAlign() == MemoView::AlignMiddle ? ExportStyle::Middle
                                                                 : ExportStyle::Top;
            s.wordWrap = memo->wordWrap();
            // Number formats go on as they are, while date formats are written out first, so that
            // the writers need not know shorthand such as ddddd.
            if (variant == AsNumber)
                s.displayFormat = memo->displayFormat();
            else if (variant == AsDate || variant == AsDateTime)
                s.displayFormat = PreparedToLayout::expandDateFormat(
                    memo->displayFormat(), m_options.settings, variant == AsDateTime);
        }
        s.fillColor = view.fillColor();
        // The sides are mapped one by one, so the two enums need not share bit values.
        std::uint8_t sides = 0;
        const ReportView::FrameSides f = view.frameSides();
        if (f.testFlag(ReportView::Left))
            sides |= ExportStyle::LeftSide;
        if (f.testFlag(ReportView::Top))
            sides |= ExportStyle::TopSide;
        if (f.testFlag(ReportView::Right))
            sides |= ExportStyle::RightSide;
        if (f.testFlag(ReportView::Bottom))
            sides |= ExportStyle::BottomSide;
        s.frameSides = sides;
        s.frameColor = view.frameColor();
        s.frameWidth = view.frameWidth() * 72.0 / 96.0; // report pixels to points
        const int index = m_layout->addStyle(s);
        if (o.prototype >= 0)
            m_styles.insert(key, index);
        return index;
    }

    // Looks up the encoded bytes, so equal pictures from different objects or pages share one
    // image index.
    int storeImage(const QByteArray& bytes, QSize size) {
        auto it = m_images.constFind(bytes);
        if (it != m_images.constEnd())
            return *it;
        const int index = m_layout->addImage(bytes, size);
        m_images.insert(bytes, index);
        return index;
    }

    void pictureItem(const PreparedObject& o, const PictureView& picture, ExportPage& out) {
        const QImage image = picture.image();
        if (image.isNull())
            return;
        // The rectangle the picture is drawn into, as PictureView draws it.
        QRectF box(o.left, o.top, o.width, o.height);
        // A 300 x 100 picture in a 150 x 150 box becomes 150 x 50 when stretched with its aspect
        // ratio kept, fills the box when stretched without it, and starts from its own pixel size
        // when not stretched.
        QRectF target = box;
        if (!picture.isStretched())
            target.setSize(QSizeF(image.width(), image.height()));
        else if (picture.keepAspectRatio())
            target.setSize(QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio));
        // Centring needs the final size: the 150 x 50 picture moves down by 50.
        if (picture.isCentered())
            target.moveCenter(box.center());
        target = target.intersected(box);
        if (target.isEmpty())
            return;
        const int index = storeImage(picture.pictureData(), image.size());
        out.addImage(toMm(target.x(), target.y(), target.width(), target.height()), index);
    }

    // An object drawn by the renderer into a picture at the export's resolution.
    void drawnItem(const PreparedObject& o, ExportPage& out) {
        if (o.width <= 0 || o.height <= 0)
            return;
        const QRectF rect = toMm(o.left, o.top, o.width, o.height);
        const QString key = QStringLiteral("%1:%2x%3").arg(o.prototype).arg(o.width).arg(o.height);
        // Objects with the same negative prototype and size would share a key without being
        // related, so they are drawn each time; storeImage() still joins those whose bytes are
        // equal.
        if (o.prototype >= 0) {
            auto it = m_drawn.constFind(key);
            if (it != m_drawn.constEnd()) {
                out.addImage(rect, *it);
                return;
            }
        }
        const QImage image = m_renderer.objectImage(m_report, o, m_options.imageDpi);
        if (image.isNull())
            return;
        const QSize size = image.size();
        // The rendering is encoded in memory, and the bytes serve both as the stored image and as
        // its cache key.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const int index = storeImage(png, size);
        if (o.prototype >= 0)
            m_drawn.insert(key, index);
        out.addImage(rect, index);
    }

    const PreparedReport& m_report;
    ExportLayout* m_layout;
    const PreparedToLayout::Options& m_options;
    PageRenderer m_renderer;
    // From prototype and variant to the style's index in the layout.
    QHash<quint64, int> m_styles;
    // From image bytes to the image's index in the layout.
    QHash<QByteArray, int> m_images;
    // From prototype and pixel size to the image's index, which spares the rendering as well as
    // the storing.
    QHash<QString, int> m_drawn;
    // Set only while page() runs for boxes; object() and text() read it.
    bool m_boxesOnly = false;
};

} // namespace

// One converter runs through all pages, so its caches span the report. When progress returns
// false, the layout keeps the pages converted so far. error is written only then and must not be
// null if progress can cancel.
bool PreparedToLayout::convert(const PreparedReport& report, ExportLayout* layout, const Options& options,
                               QString* error) {
    layout->setTitle(options.title);
    Converter converter(report, layout, options);
    const int pages = report.pageCount();
    for (int i = 0; i < pages; ++i) {
        const PreparedPage& src = report.page(i);
        converter.page(i, layout->addPage(QSizeF(src.paperWidth, src.paperHeight)));
        if (options.progress && !options.progress(i + 1, pages)) {
            *error = ExportFile::cancelledMessage();
            return false;
        }
    }
    return true;
}

// Wraps the converter, which is local to this source file, so that the class needs only a forward
// declaration of State.
struct PreparedToLayout::PageByPage::State {
    State(const PreparedReport& r, ExportLayout* l, const Options& o) : converter(r, l, o) {}
    Converter converter;
};

// The converter refers to the options passed in here, so they have to outlive this object, as do
// the report and the layout.
PreparedToLayout::PageByPage::PageByPage(const PreparedReport& report, ExportLayout* layout,
                                         const Options& options)
    : m_report(report), m_layout(layout), m_options(options),
      m_state(std::make_unique<State>(report, layout, options)) {
    layout->setTitle(options.title);
    // All pages get their paper size now and no items, so the page count is right before the first
    // load. The layout must come in without pages, because a report index is used as the layout
    // index.
    for (int i = 0; i < report.pageCount(); ++i) {
        const PreparedPage& src = report.page(i);
        layout->addPage(QSizeF(src.paperWidth, src.paperHeight));
    }
}

// Defined here because the unique_ptr needs the complete State to delete it.
PreparedToLayout::PageByPage::~PageByPage() = default;

bool PreparedToLayout::PageByPage::load(int index, QString* error) {
    return fill(index, false, error);
}

// For a pass over the rectangles; the page has to go through load() afterwards to get its texts,
// values and styles.
bool PreparedToLayout::PageByPage::loadBoxes(int index, QString* error) {
    return fill(index, true, error);
}

bool PreparedToLayout::PageByPage::fill(int index, bool boxesOnly, QString* error) {
    std::vector<ExportPage>& pages = m_layout->pages();
    // Swapping with an empty vector gives the memory back, which clear() would not. The page's
    // styles and images stay in the layout, and the page is converted anew if it is asked for
    // again.
    if (m_loaded >= 0 && m_loaded != index)
        std::vector<ExportItem>().swap(pages.at(std::size_t(m_loaded)).items());
    // Loading the same page twice, for boxes and then in full, must replace the items, not add to
    // them.
    pages.at(std::size_t(index)).items().clear();
    m_state->converter.page(index, pages.at(std::size_t(index)), boxesOnly);
    m_loaded = index;
    // Progress follows the page index, not the number of loads, so a second pass starts again at
    // 1.
    if (m_options.progress && !m_options.progress(index + 1, m_report.pageCount())) {
        *error = ExportFile::cancelledMessage();
        return false;
    }
    return true;
}

} // namespace platform
