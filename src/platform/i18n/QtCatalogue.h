#pragma once

// Qt's own texts (the standard buttons of message boxes, the print and file dialogs) follow the
// program's language: while Italian is active, Qt's Italian catalogue from the system's Qt
// translations folder (Debian: qt6-translations-l10n) is installed in the application; while
// English is active, none is (Qt's own texts are English). Font style names are left as the fonts
// carry them, which Qt's font dialog needs to pick the style asked for.

namespace platform {

// Installs or removes Qt's catalogue for the language (normalised). Without an application
// object it does nothing. True when Qt's texts are in that language afterwards (false when the
// catalogue is not installed on the system: Qt then speaks English).
bool ApplyQtCatalogue(int language);

} // namespace platform
