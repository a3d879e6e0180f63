// Writes the demo document from its test files and section templates.
//
//   make_demo <out.VNK> <work folder> --section <title>=<template.xml>... --test <file.TXT>...
//
// The build runs it (see tools/CMakeLists.txt), so the demo always matches the current formats.
#include "app/Registration.h"
#include "tools/DemoDocument.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage() {
    std::fprintf(stderr, "usage: make_demo <out.VNK> <work folder> --section <title>=<template.xml>... "
                         "--test <file.TXT>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Fonts and the chart's registration need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return usage();

    QList<DemoSection> sections;
    QStringList tests;
    for (int i = 3; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if ((a != QLatin1String("--section") && a != QLatin1String("--test")) || i + 1 >= args.size())
            return usage();
        const QString value = args.at(++i);
        if (a == QLatin1String("--test")) {
            tests << value;
            continue;
        }
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return usage();
        sections.append({value.left(eq), value.mid(eq + 1)});
    }

    RunRegistrations();
    try {
        WriteDemoDocument(args.at(1), sections, tests, args.at(2));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    std::printf("make_demo: %s (%d sections, %d tests)\n", qPrintable(args.at(1)), int(sections.size()),
                int(tests.size()));
    return 0;
}
