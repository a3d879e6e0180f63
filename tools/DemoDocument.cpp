/*
 * Assembles the body of a document from report templates and test files and writes it out.
 * BuildDemoBody passes each template through the report engine into a configuration, saves that,
 * and appends the block filesBlock produces by loading the tests into a scratch database. During
 * that staging the program's message sink is replaced, so messages are gathered instead of shown.
 * Problems detected here go through fail, which throws a DemoError.
 */
#include "tools/DemoDocument.h"

#include "tools/DemoChart.h"

#include "documents/TDBMaster.h"
#include "documents/TVnkConfiguration.h"
#include "documents/VnkDocumentFile.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/widgets/MessageSink.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Collects what the staging would have shown in message boxes.
class CollectingSink : public platform::MessageSink {
public:
    // The kind is dropped, so a mere notice counts as much as an error when filesBlock checks the
    // list.
    void showMessage(const QString& text, platform::MessageKind, const QString&) override {
        messages << text;
    }
    QStringList messages;
};

// Installs a sink and puts back the one that was there.
class SinkScope {
public:
    // The initialiser reads the current sink before the body replaces it.
    explicit SinkScope(platform::MessageSink* sink) : m_previous(&platform::messageSink()) {
        platform::setMessageSink(sink);
    }
    ~SinkScope() { platform::setMessageSink(m_previous); }
    // A copy would put the old sink back a second time, possibly over a newer one.
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

private:
    platform::MessageSink* m_previous;
};

[[noreturn]] void fail(const QString& message) {
    throw DemoError(message.toStdString());
}

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// The template as the report engine writes it; refuses what the engine refuses.
QByteArray normalisedTemplate(const QString& path) {
    platform::Report report;
    try {
        // A DemoError from readWhole passes the handler below untouched, so the path is not
        // prefixed twice.
        report.loadFromXml(readWhole(path));
        ConfigureDemoCharts(report);
    } catch (const platform::ReportError& e) {
        fail(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())));
    }
    return report.saveToXml();
}

QByteArray filesBlock(const QStringList& testFiles, const QString& workFolder) {
    if (!QDir().mkpath(workFolder))
        fail(QStringLiteral("%1: cannot make the folder").arg(workFolder));
    const QString dbFile = QDir(workFolder).filePath(QStringLiteral("demo-staging.DB"));
    // A failed run throws past the removal at the end, so a file may be left from last time;
    // staging must start without it.
    QFile::remove(dbFile);

    CollectingSink sink;
    // Declared after the sink, so it is destroyed first and the old sink is back before the
    // collecting one goes.
    SinkScope scope(&sink);
    QByteArray block;
    {
        // The inner block ends the life of the connection and of dbm, which uses it, before the
        // database file is removed.
        platform::SqliteConnection connection;
        TDBMaster dbm(connection);
        QString err;
        if (!dbm.CreateDB(dbFile) || !dbm.Init(dbFile, err))
            fail(QStringLiteral("%1: %2").arg(dbFile, err));
        // A test counts as loaded only if OpenFile succeeds and no message was shown; the first
        // one that fails ends the loop, and its error carries the collected texts.
        for (const QString& test : testFiles)
            if (!dbm.OpenFile(test) || !sink.messages.isEmpty())
                fail(
                    QStringLiteral("%1: the test file does not load. %2").arg(test, sink.messages.join(' ')));
        QBuffer out(&block);
        out.open(QIODevice::WriteOnly);
        try {
            dbm.SaveFileToStream(out);
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
        }
        connection.close();
    }
    QFile::remove(dbFile);
    return block;
}

} // namespace

QByteArray BuildDemoBody(const QList<DemoSection>& sections, const QStringList& testFiles,
                         const QString& workFolder) {
    if (sections.isEmpty())
        fail(QStringLiteral("the demo needs at least one section"));
    if (testFiles.isEmpty())
        fail(QStringLiteral("the demo needs at least one test file"));

    TVnkConfiguration cfg;
    for (const DemoSection& s : sections) {
        cfg.addSection(s.title);
        // The section just added is the last one: after the first addSection the count is 1 and
        // the index 0.
        cfg.setSectionData(cfg.sectionCount() - 1, normalisedTemplate(s.templateFile));
    }
    QByteArray body;
    QBuffer out(&body);
    out.open(QIODevice::WriteOnly);
    cfg.SaveToStream(out);
    // Follows the configuration directly in the same buffer; this order is part of the body's
    // layout.
    out.write(filesBlock(testFiles, workFolder));
    return body;
}

void WriteDemoDocument(const QString& outFile, const QList<DemoSection>& sections,
                       const QStringList& testFiles, const QString& workFolder) {
    // The body is complete before the output is touched, so a failed build leaves an existing
    // document as it was.
    const QByteArray body = BuildDemoBody(sections, testFiles, workFolder);
    if (!QDir().mkpath(QFileInfo(outFile).absolutePath()))
        fail(QStringLiteral("%1: cannot make its folder").arg(outFile));
    try {
        WriteVnkDocument(outFile, body, 9);
    } catch (const DocumentFileError& e) {
        fail(QString::fromUtf8(e.what()));
    }
}
