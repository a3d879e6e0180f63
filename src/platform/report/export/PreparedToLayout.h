#pragma once

#include "platform/report/export/ExportLayout.h"
#include "platform/text/FormatSettings.h"

#include <QString>

#include <memory>

namespace platform {

class MemoView;
class PreparedReport;

// Reduces prepared pages to the positioned items that the spreadsheet exports write (see
// ExportLayout.h), one export page per prepared page with its paper size:
// - a text object becomes a text item with its style (font, colour, fill, frame, alignment, word
//   wrap). A text made of one expression whose value is a number becomes a number (under a text
//   or numeric display format), and one whose value is a number or date becomes a date under a
//   date-time display format. Other texts under a numeric or date-time format become a number or
//   date when the shown text reads back as one under that format; the rest stay text. The display
//   format goes into the style with the "c", "ddddd", "dddddd", "t" and "tt" shorthands (and the
//   empty date format) spelt out from the format settings.
// - a rich-text object becomes a text item with its plain text.
// - a picture becomes an image item of its own PNG or JPEG bytes at the place where it is drawn;
//   equal pictures are stored once.
// - an object that cannot be exported as vector content (ReportView::AllowVectorExport false: the
//   chart) and every object of a class other than these (registered classes) is drawn by the page
//   renderer into a picture at `imageDpi` and goes in as an image item at its place; an object
//   that draws the same for every copy (a shared style) is drawn once per size.
// - lines and shapes are left out: on a sheet they would cover the cells whose frames they draw.
// - objects that are not Printable are left out, as the PDF and the printer leave them out.
class PreparedToLayout {
public:
    struct Options {
        QString title;
        int imageDpi = 300;
        FormatSettings settings = formatSettings();
        // Called after every page (done of total pages); returning false cancels.
        ExportProgress progress;
    };

    // Fills `layout` (which should be empty). False with a message in `error` when cancelled.
    static bool convert(const PreparedReport& report, ExportLayout* layout, const Options& options,
                        QString* error);

    // The pages converted one at a time, for a writer that needs only one page's items at once:
    // the layout gets every page with its size and no items, and load(i) fills page i (emptying the
    // page loaded before). Styles and pictures are shared across the pages as with convert(), so
    // loading the pages in order fills the layout as convert() would. False with a message in
    // `error` when the progress callback (after every page) cancels.
    class PageByPage {
    public:
        PageByPage(const PreparedReport& report, ExportLayout* layout, const Options& options);
        ~PageByPage();
        bool load(int index, QString* error);
        // As load(), with each text item holding its rectangle alone (no text, value or style):
        // the same items at the same places, for a pass that needs only where items are. Pictures
        // are made as load() makes them.
        bool loadBoxes(int index, QString* error);

    private:
        bool fill(int index, bool boxesOnly, QString* error);
        struct State;
        const PreparedReport& m_report;
        ExportLayout* m_layout;
        const Options& m_options;
        std::unique_ptr<State> m_state;
        int m_loaded = -1;
    };

    // The number that a text shows under a numeric display format ("1.234,50" under "#,##0.00"
    // with ',' as the decimal separator), or false when the text is not one.
    static bool readNumber(const QString& shown, const QString& displayFormat, const FormatSettings& settings,
                           double* value);
    // The date-time serial (days since 1899-12-30) that a text shows under a date-time display
    // format ("dd/mm/yyyy hh:nn", "d mmm yy", "c", empty), or false when the text is not one.
    static bool readDateTime(const QString& shown, const QString& displayFormat,
                             const FormatSettings& settings, double* value);
    // The display format with the shorthands spelt out; the empty format (and "c") gives the
    // short date, followed by the long time when `withTime`.
    static QString expandDateFormat(const QString& displayFormat, const FormatSettings& settings,
                                    bool withTime);
};

} // namespace platform
