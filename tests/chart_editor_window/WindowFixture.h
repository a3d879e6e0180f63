#pragma once

// A staged report with a chart (the chart report fixture) plus what the editor tests share: the
// recording message sink and scripted dialogs, the language switch, the chart's stream bytes and
// a rendering of the prepared first page.

#include "chart_report/ChartFixture.h"
#include "support/TestUi.h"

#include "chart/TfrxPX_Chart.h"
#include "documents/UserData.h"
#include "platform/i18n/Translation.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/view/PageRenderer.h"

#include <QDir>
#include <QImage>
#include <QPainter>

class WindowFixture : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        setLanguage(1);
        QFile::remove(GetUserDataPath("Varnok/System") + "PyxChart.INI");
        stage("run1.txt", run1());
        stage("run2.txt", run2());
        buildReport();
        chart()->Report = &report; // as the preparation binds it
    }
    void TearDown() override { setLanguage(1); }

    static void setLanguage(int language) {
        SetLanguage(language);
        platform::SetActiveLanguage(language);
    }

    static QByteArray bytes(const TfrxPX_Chart& object) { return object.writeBinaryProperty("Chart"); }

    // The first prepared page at scale 1.
    QImage preparedPage() {
        platform::ReportEngine engine(&report);
        EXPECT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
        const platform::PreparedPage& p = engine.preparedReport().page(0);
        QImage img(int(p.widthPixels()), int(p.heightPixels()), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        platform::PageRenderer().drawPage(engine.preparedReport(), 0, &painter, 1.0, QPointF(0, 0), false);
        return img;
    }

    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
};
