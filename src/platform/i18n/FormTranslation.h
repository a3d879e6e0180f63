#pragma once

// The translation component of one form: it links a form (any QObject: window, dialog, frame) to its
// registered TranslationTable and to the dispatcher.
//
//     m_texts = new platform::FormTranslation(this, texts());   // texts() registers the table
//     ...
//     platform::showMessage(m_texts->GetTextOrDefault(QStringLiteral("IDS_4")));
//
// On creation it takes the dispatcher's active language and applies the table's captions to the
// form; whenever the dispatcher's language changes it follows, applies the captions again and
// emits languageChanged, so that the form can refresh texts it composes itself. A form that must
// show another language than the active one calls setLanguage. The component is a child of the
// form and dies with it.

#include "platform/i18n/TranslationTable.h"

#include <QObject>
#include <QPointer>

namespace platform {

class FormTranslation : public QObject {
    Q_OBJECT
public:
    // `table` must outlive the component: pass the registered table (RegisterTranslationTable).
    FormTranslation(QObject* form, const TranslationTable& table);

    const TranslationTable& table() const { return *m_table; }
    QObject* form() const { return m_form; }

    // The component's language (normalised: 1 or 2).
    int language() const { return m_language; }
    // Switches to `language` (normalised) and applies the captions; emits languageChanged when it
    // changed.
    void setLanguage(int language);

    // The message `id` of this form in the component's language, or `defaultText`.
    QString GetTextOrDefault(const QString& id, const QString& defaultText = QString()) const;

    // Applies the captions again (for objects created after the component).
    void applyCaptions() const;

signals:
    void languageChanged(int language);

private:
    QPointer<QObject> m_form;
    const TranslationTable* m_table;
    int m_language;
};

} // namespace platform
