#pragma once

// A report designer on a report with one empty report page, shown offscreen, with the message sink
// and dialog provider of the tests, and helpers that act through real mouse events.

#include "support/DocPanelFixture.h"

#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Report.h"

#include <QTest>
#include <memory>

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = report.addReportPage();
        designer = std::make_unique<platform::ReportDesigner>();
        designer->setReport(&report);
        designer->resize(1400, 900);
        designer->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override { designer.reset(); }

    platform::designer::DesignCanvas* canvas() const { return designer->canvas(); }
    // The canvas point at (x, y) report pixels inside a component.
    QPoint widgetPoint(const platform::ReportComponent* c, double x, double y) const {
        const QRectF r = canvas()->pageRect(c);
        return canvas()->toWidget(r.topLeft() + QPointF(x, y)).toPoint();
    }
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(canvas(), Qt::LeftButton, mods, from);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(canvas(), from + (to - from) * i / steps);
        QTest::mouseRelease(canvas(), Qt::LeftButton, mods, to);
    }
    platform::Band* addBand(const QString& kind, double height = 40) {
        return qobject_cast<platform::Band*>(designer->addObject(kind, nullptr, QRectF(0, 0, 0, height)));
    }
    platform::MemoView* addMemo(platform::ReportComponent* band, const QRectF& r) {
        return qobject_cast<platform::MemoView*>(designer->addObject(QStringLiteral("Memo"), band, r));
    }
    // A clipboard payload of the designer's format made of the given fragments.
    static QByteArray clipPayload(const QList<QByteArray>& parts) {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s << QByteArray("VNKCLIP1") << qint32(parts.size());
        for (const QByteArray& p : parts)
            s << p;
        return out;
    }

    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    platform::Report report;
    platform::ReportPage* page = nullptr;
    std::unique_ptr<platform::ReportDesigner> designer;
};
