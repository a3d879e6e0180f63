#pragma once

// The small pictures of the editors' list commands (add, delete, delete all, move up, move down,
// duplicate, properties), drawn by the program so that they look the same on every system.

#include <QIcon>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

enum class CommandIcon { Add, Delete, DeleteAll, MoveUp, MoveDown, Duplicate, Properties };

QIcon MakeCommandIcon(CommandIcon kind);

// A flat command button of an editor page with its picture, named for the tests and commands.
QToolButton* MakeCommandButton(QWidget* parent, const char* name, CommandIcon icon, bool enabled);
// A caption label (its text comes from the page's translations, by name).
QLabel* MakeNamedLabel(QWidget* parent, const char* name);

// Gives the widget its object name and returns it.
template <class W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
