#pragma once

#include <QHash>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

class QTabWidget;

namespace platform {

class ReportComponent;
class ReportDesigner;

namespace designer {

// The property grid of the selection: the stored properties common to every selected object, with
// the value shown where all agree. An edit applies to every selected object as one undo step.
class ObjectInspector : public QWidget {
    Q_OBJECT
public:
    explicit ObjectInspector(ReportDesigner* designer, QWidget* parent = nullptr);
    void reload();
    QTreeWidget* tree() const { return m_tree; }
    // The row of a property, or null.
    QTreeWidgetItem* item(const QString& property) const;
    // Sets a property of every selected object from its text form, as the grid does after an
    // edit; false (with a message) when the text is not a value of the property.
    bool setPropertyText(const QString& property, const QString& text);

    // The objects the grid shows: the selection, or the current page when nothing is selected.
    QList<ReportComponent*> targets() const;

private:
    void onItemChanged(QTreeWidgetItem* item, int column);
    bool isReadOnly(const QString& property) const;

    ReportDesigner* m_designer;
    QTreeWidget* m_tree;
    bool m_filling = false;
};

// The data tree: the report's data sets with their fields (by display name), the variables (the
// report's and the system's) and the script functions by category. Fields are dragged onto bands.
class DataTreePanel : public QWidget {
    Q_OBJECT
public:
    explicit DataTreePanel(ReportDesigner* designer, QWidget* parent = nullptr);
    void reload();
    QTreeWidget* dataTree() const { return m_data; }
    QTreeWidget* variablesTree() const { return m_variables; }
    QTreeWidget* functionsTree() const { return m_functions; }
    void setTreeFont(const QString& family);
    QString treeFont() const { return m_font; }
    // The system variables listed under their own node.
    static QStringList systemVariables();

private:
    ReportDesigner* m_designer;
    QTabWidget* m_tabs;
    QTreeWidget* m_data;
    QTreeWidget* m_variables;
    QTreeWidget* m_functions;
    QString m_font;
};

// The report tree: pages, bands and objects; choosing an entry selects it on the canvas.
class ReportTreePanel : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportTreePanel(ReportDesigner* designer, QWidget* parent = nullptr);
    void reload();
    void syncSelection();
    QTreeWidgetItem* itemOf(const ReportComponent* c) const;

private:
    struct Node {
        const QObject* object;
        const QObject* parent;
        QString name;
        bool operator==(const Node&) const = default;
    };
    QList<Node> structure() const;
    void addChildren(QTreeWidgetItem* parent, const ReportComponent* c);

    ReportDesigner* m_designer;
    bool m_syncing = false;
    QList<Node> m_structure;
    QHash<const QObject*, QTreeWidgetItem*> m_items;
};

} // namespace designer
} // namespace platform
