/*
 * Uses an item's index as its button id in a QButtonGroup, so counting, reading and checking go
 * through the group. setItems builds the buttons, and the other methods work on the set it last
 * built.
 */
#include "chart/editors/RadioGroupBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroupBox::RadioGroupBox(QWidget* parent, int columns)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_columns(qMax(1, columns)) {
    new QGridLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroupBox::itemClicked);
}

void RadioGroupBox::setItems(const QStringList& captions) {
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    for (int i = 0; i < captions.size(); ++i) {
        auto* rb = new QRadioButton(captions[i], this);
        // The box needs its object name before this runs, because the name is copied into the
        // items' names.
        rb->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        m_group->addButton(rb, i);
        // With two columns, item 3 lands in row 1, column 1.
        grid->addWidget(rb, i / m_columns, i % m_columns);
    }
}

void RadioGroupBox::setCaptions(const QStringList& captions) {
    for (int i = 0; i < captions.size() && i < count(); ++i)
        item(i)->setText(captions[i]);
}

int RadioGroupBox::count() const {
    return int(m_group->buttons().size());
}

QRadioButton* RadioGroupBox::item(int index) const {
    return static_cast<QRadioButton*>(m_group->button(index));
}

int RadioGroupBox::itemIndex() const {
    return m_group->checkedId();
}

void RadioGroupBox::setItemIndex(int index) {
    if (QRadioButton* rb = item(index)) {
        rb->setChecked(true);
        return;
    }
    // No item: uncheck whichever is checked.
    m_group->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for this
    // loop.
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}
