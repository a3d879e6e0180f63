#pragma once

// Small makers of the named controls the import dialogs are built from: every control carries the
// object name its form gives it, so that captions and tests find it.

#include <QLabel>
#include <QListWidget>
#include <QString>
#include <QStyle>
#include <QToolButton>

namespace importui {

template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label of `parent` that names `buddy`.
inline QLabel* label(QWidget* parent, const char* name, QWidget* buddy) {
    QLabel* l = named(new QLabel(parent), name);
    l->setBuddy(buddy);
    return l;
}

// A picture button: the style's icon, with `glyph` as its text where the style has no icon.
inline QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                                  const QString& glyph) {
    QToolButton* b = named(new QToolButton(parent), name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setText(glyph);
    b->setIconSize(QSize(16, 16));
    return b;
}

// The row the user chose in `list`, or -1. The focus alone makes a row current without choosing it,
// so only a selected row counts.
inline int chosenRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace importui
