/*
 * Holds the program's one language number in a single dispatcher, reduced to 1 or 2 before it is
 * stored.
 */
#include "platform/i18n/Translation.h"

#include "platform/i18n/QtCatalogue.h"

namespace platform {

QStringList LanguageNames() {
    return {QStringLiteral("Italiano"), QStringLiteral("English")};
}

int NormalizeLanguage(int language) {
    return language == LanguageEnglish ? LanguageEnglish : LanguageItalian;
}

TranslationDispatcher& TranslationDispatcher::instance() {
    // Never destroyed: forms that outlive static destruction order may still disconnect from it.
    static auto* dispatcher = new TranslationDispatcher;
    return *dispatcher;
}

void TranslationDispatcher::setActiveLanguage(int language) {
    const int normalized = NormalizeLanguage(language);
    // Storing and comparing in one step lets only a real change emit: 99 becomes 1, so while
    // Italian is active nothing is sent.
    if (m_language.exchange(normalized) == normalized)
        return;
    emit activeLanguageChanged(normalized);
}

void SetActiveLanguage(int language) {
    TranslationDispatcher::instance().setActiveLanguage(language);
    // Runs even when the language stayed the same, so a catalogue that failed to load is tried
    // again.
    ApplyQtCatalogue(language);
}

int ActiveLanguage() {
    return TranslationDispatcher::instance().activeLanguage();
}

} // namespace platform
