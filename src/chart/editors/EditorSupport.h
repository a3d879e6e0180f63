#pragma once

// Small pieces shared by the chart's editing dialogs.

#include <QString>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDialog;
class QFont;
class QWidget;

namespace platform {
class Font;
}

// A chart font as a Qt font at the points it is sized in, and back (name, size and style; the
// colour and the rest of the chart font stay as they are).
QFont ToDialogFont(const platform::Font& font);
void AssignDialogFont(platform::Font& font, const QFont& chosen);

// Runs the font dialog on `font` through the dialog provider; with OK copies the chosen font
// into it and returns true.
bool ExecuteFontDialog(QWidget* owner, platform::Font& font);

// Replaces the items of a combo box and keeps its chosen index; emits no signal.
void SetComboItems(QComboBox* combo, const QStringList& items);
// Adds an OK and a Cancel button, named as given, to the end of `layout`.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout, const QString& okName, const QString& cancelName);

// A component name for a frame put on a tab page: "panel", the page's child count, the clock's
// ticks and a random number below 10000.
QString UniqueFrameName(QWidget* sheet);
// Puts `frame` on `sheet`, filling it.
void PlaceOnSheet(QWidget* sheet, QWidget* frame);
