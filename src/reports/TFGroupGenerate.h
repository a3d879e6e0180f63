#pragma once

#include <QDialog>
#include <QListWidget>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDBMaster;

namespace platform {
class FormTranslation;
class ReportDesigner;
class TranslationTable;
} // namespace platform

class TFGroupGenerate;

// A channel list of the group wizard. Each entry carries, besides its text, the channel's position
// in the first test's channel list (ChannelRole).
class TChannelList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int ChannelRole = Qt::UserRole + 1;
    // The drag format: the wizard's identity and the dragged channel position.
    static QString mimeType();

    TChannelList(TFGroupGenerate* wizard, bool source, QWidget* parent);

    QListWidgetItem* addChannel(const QString& text, int position, int row = -1);
    static int channelOf(const QListWidgetItem* item);
    // What dragging the current entry carries.
    QMimeData* dragData() const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QMimeData* data) const;

    TFGroupGenerate* m_wizard;
    bool m_source;
};

// The group wizard: a data source (page 1, where a new one can be made with the filter dialog),
// the ordered channels to print (page 2, by dragging them from the available list) and the layout
// of the group (page 3). The caller fills cbb1 and lst1, sets the data base and the designer, runs
// it and after OK reads cbb1's text, FilterName, lst2's entries in order and the page-3 controls.
class TFGroupGenerate : public QDialog {
    Q_OBJECT
public:
    explicit TFGroupGenerate(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();
    platform::FormTranslation* translation() const { return m_texts; }

    TDBMaster* DBM = nullptr;
    platform::ReportDesigner* Designer = nullptr;
    // The filter of the chosen data source when it was made in the wizard; empty otherwise.
    QString FilterName;

    // Adds an existing data source to page 1's list (no filter: it is used as it stands).
    void addDataSource(const QString& name, const QString& filter = QString());
    // Page 1's "create new data source": runs the filter dialog; after OK its data source is added
    // and chosen.
    void createDataSource();
    // The available list in channel order.
    void RestoreChannelOrder();
    // The drop of lst1's current entry onto lst2: appended there, removed from lst1.
    void moveToSelected();

    QTabWidget* pgc1;
    // page 1
    QComboBox* cbb1;
    QPushButton* btn1;
    QPushButton* btn2;
    // page 2
    TChannelList* lst1;
    TChannelList* lst2;
    QToolButton* btn6;
    QToolButton* btn7;
    QToolButton* btn8;
    QToolButton* btn9;
    QToolButton* Btn_Sort;
    QPushButton* btn5;
    QPushButton* btn10;
    // page 3
    QLineEdit* Edit1;
    QSpinBox* SE_DimPage;
    QLineEdit* ED_Offset;
    QSpinBox* SE_Decimals;
    QCheckBox* chkCHNHeader;
    QCheckBox* chk1;
    QCheckBox* chkCHNLower;
    QCheckBox* chk2;
    QCheckBox* chk3;
    QCheckBox* CB_UmisUnder;
    QGroupBox* RG_Alignmnt;
    QButtonGroup* alignment;
    QPushButton* btn11;
    // all pages
    QPushButton* btn3; // Cancel
    QPushButton* btn4; // OK

    // The chosen alignment: 0 left, 1 right, 2 centre.
    int alignmentIndex() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void moveSelected(int step);
    void removeOne();
    void removeAll();
    void sortToggled(bool sorted);

    platform::FormTranslation* m_texts;
};
