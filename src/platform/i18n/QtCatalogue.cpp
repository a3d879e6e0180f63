#include "platform/i18n/QtCatalogue.h"

#include "platform/i18n/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace platform {

namespace {

// Qt's catalogue, but for the names of font styles: Qt's font dialog matches the style names that
// the fonts themselves carry (English) against QFontDatabase's, and translated names make it pick
// another style than the one asked for.
class QtTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QFontDatabase") == 0)
            return QString();
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

// The catalogue in force, owned by the application object (gone with it).
QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool ApplyQtCatalogue(int language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    QPointer<QTranslator>& current = installed();
    const bool italian = NormalizeLanguage(language) == LanguageItalian;
    if (!italian) {
        if (current) {
            QCoreApplication::removeTranslator(current);
            delete current;
        }
        return true;
    }
    if (current)
        return true;
    auto* translator = new QtTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale italianLocale(QLocale::Italian, QLocale::Italy);
    if (!translator->load(italianLocale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        !translator->load(italianLocale, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
    return true;
}

} // namespace platform
