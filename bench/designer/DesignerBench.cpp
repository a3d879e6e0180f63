// Prints, for a page of N text objects (default 2,000) in 20 bands:
//   open:  designer.setReport on a freshly loaded report vs loading the template alone (A B A B ...)
//   drag:  one mouse move of one object to its repainted frame vs a repaint of the whole view
//   undo / redo of that move, against loading the template
// Each line gives our time, the anchor's and the ratio's min / median / max.

#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace platform;

namespace {

QByteArray makeTemplate(int objects) {
    Report r;
    ReportPage* page = r.addReportPage();
    const int bands = 20;
    // Rounded up so that 20 bands are enough: 2001 objects give 101 to a band and 82 in the last.
    // Small counts use fewer bands: 25 objects give 2 to a band and 13 bands.
    const int perBand = (objects + bands - 1) / bands;
    int made = 0;
    for (int b = 0; b < bands && made < objects; ++b) {
        auto* band = static_cast<Band*>(r.createObject(QStringLiteral("MasterData"), page));
        band->setTop(b * 130.0);
        band->setHeight(110);
        band->setRowCount(1);
        for (int i = 0; i < perBand && made < objects; ++i, ++made) {
            auto* m = static_cast<MemoView*>(r.createObject(QStringLiteral("Memo"), band));
            // Ten objects to a row, in steps of 70 by 10: i = 37 lands at left 490, top 30. Being
            // 66 by 9, neighbours do not overlap.
            m->setLeft((i % 10) * 70.0);
            m->setTop((i / 10) * 10.0);
            m->setWidth(66);
            m->setHeight(9);
            m->setText(QStringLiteral("Text %1").arg(made));
            m->setFontSize(6);
        }
    }
    return r.saveToXml();
}

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Pairs the two series by index, so both must come from the same rounds and hold at least one
// value. Ratios are formed before any sorting, and med sorts a copy. With an even count the median
// is the upper of the two middle values.
void report(const char* what, std::vector<double> ours, std::vector<double> anchor) {
    std::vector<double> ratio;
    for (size_t i = 0; i < ours.size(); ++i)
        ratio.push_back(ours[i] / anchor[i]);
    auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::sort(ratio.begin(), ratio.end());
    std::printf("%-34s ours %8.2f ms  anchor %8.2f ms  ratio min %.3f median %.3f max %.3f\n", what,
                med(ours), med(anchor), ratio.front(), ratio[ratio.size() / 2], ratio.back());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The lower limit leaves enough text objects for the drag below, which looks one up as Memo15.
    const int objects = argc > 1 ? std::max(20, atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(3, atoi(argv[2])) : 9;
    const QByteArray xml = makeTemplate(objects);
    std::printf("%d objects, template %lld bytes, %d rounds\n", objects, static_cast<long long>(xml.size()),
                rounds);

    // Open.
    std::vector<double> load, open;
    for (int i = 0; i < rounds; ++i) {
        // The anchor covers building, loading and destroying a report of its own.
        load.push_back(ms([&] {
            Report r;
            r.loadFromXml(xml);
        }));
        // Declared before the designer, so it is destroyed after the designer that refers to it.
        // Both are new in this round, and the empty window is shown before the clock starts.
        Report r;
        ReportDesigner d;
        d.resize(1400, 900);
        d.show();
        QCoreApplication::processEvents();
        open.push_back(ms([&] {
            // The load is part of our time too, so the ratio shows what the designer and the first
            // painting add to it.
            r.loadFromXml(xml);
            d.setReport(&r);
            d.canvas()->repaint();
        }));
    }
    report("open (load + designer + paint)", open, load);

    // Drag one object among all.
    Report r;
    r.loadFromXml(xml);
    ReportDesigner d;
    d.resize(1400, 900);
    d.show();
    d.setReport(&r);
    QCoreApplication::processEvents();
    designer::DesignCanvas* c = d.canvas();
    ReportComponent* target = r.FindObject(QStringLiteral("Memo15"));
    const QPoint start = c->toWidget(c->pageRect(target).center()).toPoint();
    QTest::mousePress(c, Qt::LeftButton, {}, start);
    // A first small move gets the drag under way, and the repaint after it clears what is pending,
    // so the start of the drag stays out of the timed moves. The button remains down until the
    // release below.
    QTest::mouseMove(c, start + QPoint(3, 0));
    c->repaint();
    std::vector<double> move, full;
    QRect moveArea;
    for (int i = 0; i < rounds * 5; ++i) {
        // Consecutive targets differ, so the object has to move in each round: i = 19 gives an
        // offset of (80, 20) and i = 20 gives (4, 24).
        const QPoint to = start + QPoint(4 + (i % 20) * 4, (i % 7) * 4);
        move.push_back(ms([&] {
            QTest::mouseMove(c, to);
            // The area the move asked for is painted at the next update request.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }));
        // Read before the full repaint, which would replace it with the whole view.
        moveArea = c->lastPaintRect();
        full.push_back(ms([&] { c->repaint(); }));
    }
    // Ends the drag away from its start, leaving a finished move for the undo rounds to take back.
    QTest::mouseRelease(c, Qt::LeftButton, {}, start + QPoint(40, 8));
    std::printf("%-34s area painted by the last move %d x %d px; whole view %d x %d\n", "", moveArea.width(),
                moveArea.height(), c->visibleRegion().boundingRect().width(),
                c->visibleRegion().boundingRect().height());
    report("drag: move to repainted frame", move, full);

    // Undo and redo of the move.
    std::vector<double> undo, redo, reload;
    // An undo followed by a redo leaves the move applied, so the next round starts from the same
    // state. The reload times serve as the anchor for both.
    for (int i = 0; i < rounds; ++i) {
        undo.push_back(ms([&] {
            d.undoStack()->undo();
            c->repaint();
        }));
        redo.push_back(ms([&] {
            d.undoStack()->redo();
            c->repaint();
        }));
        reload.push_back(ms([&] {
            Report other;
            other.loadFromXml(xml);
        }));
    }
    report("undo of the move (+ paint)", undo, reload);
    // One change of 1,000 selected objects recorded as one step, against writing the template.
    QList<ReportComponent*> half;
    // The cast passes over bands and the page, and the size test stops at half: 1,000 of 2,000
    // objects.
    for (ReportComponent* o : r.allObjects())
        if (qobject_cast<MemoView*>(o) && half.size() < objects / 2)
            half << o;
    d.setSelection(half);
    std::vector<double> change, write;
    for (int i = 0; i < rounds; ++i) {
        change.push_back(ms([&] {
            for (ReportComponent* o : d.selection())
                static_cast<MemoView*>(o)->setFontSize(6 + (i % 2));
            d.commit();
            c->repaint();
        }));
        // Writes the report as the change has just left it; the XML is thrown away because the
        // time alone matters.
        write.push_back(ms([&] { (void)r.saveToXml(); }));
    }
    report("commit of a change of half (+ paint)", change, write);
    report("redo of the move (+ paint)", redo, reload);
    return 0;
}
