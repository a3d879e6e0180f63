#pragma once

// The demo document that comes with the program: a few tensile tests and a configuration of report
// sections, put together with the program's own writers so that it always matches the current
// formats. tools/make_demo writes it at build time; the demo test reads it back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// One section: its title and the report template (XML, docs/report-format.md) it is made of.
struct DemoSection {
    QString title;
    QString templateFile;
};

// Anything that keeps the demo from being made; the message says what and where.
class DemoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document body: the configuration block (every template read by the report engine, its demo
// chart set up by ConfigureDemoCharts, and written back in the engine's own form) followed by the files block
// of the test files, staged first in a temporary data base under workFolder so that a test file the program
// cannot load stops the build. Messages the staging shows are collected and turn into a DemoError.
QByteArray BuildDemoBody(const QList<DemoSection>& sections, const QStringList& testFiles,
                         const QString& workFolder);

// BuildDemoBody, then the document file at outFile (written through a temporary file).
void WriteDemoDocument(const QString& outFile, const QList<DemoSection>& sections,
                       const QStringList& testFiles, const QString& workFolder);
