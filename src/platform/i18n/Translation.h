#pragma once

// The program's interface languages and the translation dispatcher.
//
// Every text the user sees exists in Italian and English. Language numbers are the positions in
// LanguageNames() counted from 1: 1 "Italiano", 2 "English". The dispatcher holds the active
// language of the whole program; each form keeps its own texts in a TranslationTable
// (TranslationTable.h) and follows the dispatcher through a FormTranslation (FormTranslation.h).
//
// Any other number (0, 3, 99, -1) is not an error: it is kept by nobody and reads as language 1,
// so that a damaged settings file never makes a text lookup go out of range.
//
// All of this is meant for the user-interface thread; the lookups are also safe from other threads.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>

namespace platform {

inline constexpr int LanguageItalian = 1;
inline constexpr int LanguageEnglish = 2;

// "Italiano", "English": the dispatcher's language list, in language-number order.
QStringList LanguageNames();

// The language number that texts are taken from: `language` when it is 1 or 2, otherwise 1.
int NormalizeLanguage(int language);

// Makes `language` (normalised) the active language. Every FormTranslation follows at once and
// re-applies its captions; the dispatcher emits activeLanguageChanged when the language changed.
// Qt's own texts follow too (QtCatalogue.h).
void SetActiveLanguage(int language);
int ActiveLanguage();

// The dispatcher object, for connecting to its signal. Lives for the whole process.
class TranslationDispatcher : public QObject {
    Q_OBJECT
public:
    static TranslationDispatcher& instance();

    int activeLanguage() const { return m_language.load(); }
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    TranslationDispatcher() = default;
    std::atomic<int> m_language{LanguageItalian};
};

} // namespace platform
