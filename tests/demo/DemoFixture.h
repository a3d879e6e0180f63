#pragma once

// The built demo document, opened as the program opens a document: read into a folder of its own
// (TFDocument::LoadDocument) and shown in a document window, whose panel stages the tests in its
// data base and binds and prepares the selected section.

#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "platform/report/engine/PreparedReport.h"
#include "platform/report/model/Report.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// Pixels in the rectangle near the colour (0xRRGGBB), each channel within 40.
int pixelsNear(const QImage& img, const QRect& r, QRgb colour);

class DemoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static TFDocument& window() { return *s_window; }
    static TF_VnkDocPanel& panel() { return *s_window->VnkDoc(); }
    // Selects the section's tab; the panel prepares it. Its prepared report.
    static const platform::PreparedReport& showSection(int index);
    // One number of the staged data, by an SQL query on the panel's data base.
    static double scalar(const QString& sql);
    // The test files the document held, as written out when it was opened.
    static QStringList s_files;

private:
    static TFDocument* s_window;
};
