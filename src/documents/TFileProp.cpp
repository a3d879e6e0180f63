/*
 * Hands out a test's group values, either from the packed list in memory or by reading the test
 * file again. The two setters pick the source, each replacing the other's choice, and ListTipi
 * follows the flag they leave. A file that cannot be read ends in a warning to the user and an
 * empty list.
 */
#include "documents/TFileProp.h"

#include "documents/TDBBox.h"
#include "documents/TDatabrowser.h"
#include "platform/i18n/Translation.h"
#include "platform/widgets/MessageSink.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <limits>
#include <utility>

namespace {

// Tells the user why a test's group list is empty: its file could not be read again. Without a
// reason given, the file is tried once more for one.
void warnGroupsUnreadable(const QString& file, QString reason = QString()) {
    const bool italian = platform::NormalizeLanguage(platform::ActiveLanguage()) == platform::LanguageItalian;
    if (reason.isEmpty()) {
        QFile probe(file);
        // A failed open supplies the system's reason; a file that opens must have been refused for
        // its content.
        reason = !probe.open(QIODevice::ReadOnly) ? probe.errorString()
                 : italian                        ? QStringLiteral("non \u00e8 un file di prova")
                                                  : QStringLiteral("not a test file");
    }
    const QString text = italian ? QStringLiteral("Impossibile leggere i gruppi della prova dal file %1: %2")
                                 : QStringLiteral("Cannot read the test's groups from the file %1: %2");
    platform::showMessage(text.arg(QDir::toNativeSeparators(file), reason), platform::MessageKind::Warning);
}

} // namespace

// In file mode each call reads the whole file, so a caller that needs the list repeatedly should
// keep it.
QStringList TFileProp::ListTipi() const {
    if (!FListTipiFromFile)
        return FListTipi.toStringList();
    try {
        TDatabrowser test;
        test.SetJumpColumns(FListTipiJumpColumns);
        if (!test.BeginLoad(FfilenameComplete)) {
            warnGroupsUnreadable(FfilenameComplete);
            return {};
        }
        TDBBox::DistinctCells groups;
        TDBBox stretch;
        // Reading in stretches avoids holding all cells at once, and the maximum passed here puts
        // no cap on the number of distinct values.
        while (test.ReadData(stretch, qsizetype(8) << 20))
            groups.addFirstColumn(stretch, FListTipiBlockHasColumns, std::numeric_limits<qsizetype>::max());
        return groups.take();
    } catch (const std::exception& e) {
        warnGroupsUnreadable(FfilenameComplete, QString::fromUtf8(e.what()));
        return {};
    }
}

void TFileProp::setListTipi(PackedTexts values) {
    FListTipi = std::move(values);
    FListTipiFromFile = false;
}

void TFileProp::setListTipiFromFile(int jumpColumns, bool blockHasColumns) {
    FListTipi.clear();
    // From here on the packed list is ignored, so it is emptied first.
    FListTipiFromFile = true;
    FListTipiJumpColumns = jumpColumns;
    FListTipiBlockHasColumns = blockHasColumns;
}
