#pragma once

// The program's interface language as a whole: the translation dispatcher, which every open form
// follows at once, and the report engine's own texts (preview captions and the like).

// Loads the report engine's texts for `language` (1 Italian, 2 English; any other number changes
// nothing).
void LoadReportEngineTexts(int language);

// Makes `language` (normalised: 1 or 2) the active language of the dispatcher and loads the report
// engine's texts for it.
void ApplyInterfaceLanguage(int language);
