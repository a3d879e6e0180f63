/*
 * Moves one chart between memory and an XML file. Saving serializes the chart before it touches
 * the file; loading builds a separate chart first and copies it into the target only once that has
 * worked. The two lower functions raise errors, and LoadChartTemplate turns them into a message
 * and false.
 */
#include "chart/editors/ChartTemplates.h"

#include "chart/TfrxPX_Chart.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/TemplateStream.h"
#include "platform/stream/DurableSave.h"
#include "platform/widgets/MessageSink.h"

#include <QFile>
#include <QSaveFile>

void SaveChartTemplate(const TfrxPX_Chart& chart, const QString& fileName) {
    const QByteArray xml = platform::TemplateStream::writeComponent(chart);
    QSaveFile file(fileName);
    // The checks run in this order and stop at the first failure. A QSaveFile destroyed without a
    // commit discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !platform::commitDurably(file))
        throw platform::ReportError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

std::unique_ptr<TfrxPX_Chart> ReadChartTemplate(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::ReportError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray xml = file.readAll();
    std::unique_ptr<platform::ReportComponent> read(
        platform::TemplateStream::readComponent(xml, nullptr, true));
    auto* chart = qobject_cast<TfrxPX_Chart*>(read.get());
    if (!chart)
        throw platform::ReportError(QStringLiteral("%1 holds no chart").arg(fileName));
    // Ownership passes on only after the cast succeeded; until then `read` frees the component
    // when an error is thrown.
    read.release();
    return std::unique_ptr<TfrxPX_Chart>(chart);
}

bool LoadChartTemplate(const QString& fileName, TfrxPX_Chart& target) {
    try {
        const std::unique_ptr<TfrxPX_Chart> chart = ReadChartTemplate(fileName);
        target.Assign(*chart);
        return true;
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        return false;
    }
}
