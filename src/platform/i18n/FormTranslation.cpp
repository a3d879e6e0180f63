/*
 * Keeps one form's captions in the dispatcher's language: the constructor subscribes and applies
 * them at once, and later changes arrive through setLanguage. A language set directly on the form
 * lasts until the dispatcher's next change.
 */
#include "platform/i18n/FormTranslation.h"

#include "platform/i18n/Translation.h"

namespace platform {

FormTranslation::FormTranslation(QObject* form, const TranslationTable& table)
    : QObject(form), m_form(form), m_table(&table), m_language(ActiveLanguage()) {
    setObjectName(QStringLiteral("siLang_") + table.formName());
    connect(&TranslationDispatcher::instance(), &TranslationDispatcher::activeLanguageChanged, this,
            &FormTranslation::setLanguage);
    applyCaptions();
}

void FormTranslation::setLanguage(int language) {
    const int normalized = NormalizeLanguage(language);
    const bool changed = normalized != m_language;
    // Stored before the captions and the signal, so listeners calling GetTextOrDefault already get
    // the new language.
    m_language = normalized;
    applyCaptions();
    if (changed)
        emit languageChanged(m_language);
}

QString FormTranslation::GetTextOrDefault(const QString& id, const QString& defaultText) const {
    return m_table->textOrDefault(id, defaultText, m_language);
}

void FormTranslation::applyCaptions() const {
    m_table->applyCaptions(m_form, m_language);
}

} // namespace platform
