/*
 * Keeps one process-wide table of identifiers and texts, filled from a language file and read by
 * lookup. A load fills a new table on the side and puts it in place only after the file was read,
 * so a failed load leaves the lookups as they were.
 */
#include "app/ReportEngineTexts.h"

#include "platform/text/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {

QHash<QString, QString>& loaded() {
    static QHash<QString, QString> texts;
    return texts;
}

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return platform::decodeText(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The bytes are decoded when the result becomes a QString, so hasError() has an answer only
    // after this line.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return platform::decodeText(bytes);
}

} // namespace

QString ReportEngineTextFile(const QString& programFolder, int language) {
    const QString name = language == 1   ? QStringLiteral("Italian.frc")
                         : language == 2 ? QStringLiteral("English.frc")
                                         : QString();
    if (name.isEmpty())
        return QString();
    return QDir(QDir(programFolder).filePath(QStringLiteral("System"))).filePath(name);
}

bool LoadReportEngineTexts(const QString& programFolder, int language) {
    const QString path = ReportEngineTextFile(programFolder, language);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QHash<QString, QString> texts;
    const QString all = decode(file.readAll());
    for (QString line : all.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        // Drops a line with an empty identifier too: "=abc" gives 0. The first "=" alone splits,
        // so "a=b=c" gives the identifier "a" and the text "b=c".
        if (eq <= 0)
            continue;
        QString text = line.mid(eq + 1);
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // Spaces around the identifier go, those in the text stay; a repeated identifier keeps its
        // last text.
        texts.insert(line.left(eq).trimmed(), text);
    }
    loaded() = std::move(texts);
    return true;
}

QString ReportEngineText(const QString& id, const QString& defaultText) {
    return loaded().value(id, defaultText);
}

int ReportEngineTextCount() {
    return int(loaded().size());
}
