#pragma once

// A titled group of radio buttons read and set by item index (-1: none), laid out in columns.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroupBox(QWidget* parent = nullptr, int columns = 1);

    // Replaces the items; their radio buttons are named objectName() + "_" + index.
    void setItems(const QStringList& captions);
    // Changes the captions of the existing items (as many as there are).
    void setCaptions(const QStringList& captions);
    int count() const;
    QRadioButton* item(int index) const;

    int itemIndex() const;
    void setItemIndex(int index);

signals:
    // A click on an item (not a change made by setItemIndex).
    void itemClicked(int index);

private:
    QButtonGroup* m_group;
    int m_columns;
};
