/*
 * Switches the translation dispatcher and the report engine's texts together.
 */
#include "app/InterfaceLanguage.h"

#include "platform/i18n/Translation.h"
#include "platform/report/view/PreviewTexts.h"

void LoadReportEngineTexts(int language) {
    if (language == platform::LanguageItalian)
        platform::PreviewTexts::setLanguage(platform::PreviewTexts::Language::Italian);
    else if (language == platform::LanguageEnglish)
        platform::PreviewTexts::setLanguage(platform::PreviewTexts::Language::English);
}

void ApplyInterfaceLanguage(int language) {
    platform::SetActiveLanguage(language);
    // The language is read back from the dispatcher because LoadReportEngineTexts ignores numbers
    // other than the two it knows, while the dispatcher has already normalised its own.
    LoadReportEngineTexts(platform::ActiveLanguage());
}
