#pragma once

#include <QObject>
#include <QString>

class QPrinter;
class QWidget;

namespace platform {

class PreparedReport;

// Prints prepared pages. print() asks with QPrintDialog (run through dialogProvider(), object
// name "PrintDialog") and prints on the chosen printer; printTo() prints on a printer that the
// caller set up (a PDF file, say). The job's name is the report's name. Every page sent to the
// printer is announced with printedPage (0-based index).
class ReportPrinter : public QObject {
    Q_OBJECT
public:
    explicit ReportPrinter(QObject* parent = nullptr);

    // False when the dialog was cancelled, there is nothing to print, or the print failed (the
    // failure is reported through the message sink).
    bool print(const PreparedReport& report, const QString& jobName, QWidget* parent = nullptr);
    // Pages fromPage..toPage (1-based, inclusive; 0 and 0 for all). False when the printer could
    // not be started.
    bool printTo(QPrinter& printer, const PreparedReport& report, const QString& jobName, int fromPage = 0,
                 int toPage = 0);

signals:
    void printedPage(int index);
};

} // namespace platform
