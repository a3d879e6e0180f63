#pragma once

#include "platform/shell/FileAssociation.h"

#include <QIcon>
#include <QList>

// The program's icon: a document with test curves, drawn as an SVG (resources/icons) with PNG
// renderings of the theme sizes beside it, all built into the program.

// The icon's name in the desktop's icon theme, and of its files there.
inline constexpr char kProgramIconName[] = "varnok-reader";

// The icon for the program's windows, in every size it comes in.
QIcon ProgramIcon();

// Its files for the hicolor icon theme: one PNG per size and the scalable SVG.
QList<platform::ThemeIcon> ProgramThemeIcons();
