#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class Report;

// An element that the template reader kept without understanding it.
struct XmlNode {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    QList<XmlNode> children;
    bool operator==(const XmlNode&) const = default;
};

// The base of everything a report holds: the report itself, its pages, bands, objects and data
// objects. A component is a QObject whose object name is its component name, unique in its report
// without regard to case and always an identifier (a letter or '_' first, then letters, digits and
// '_'). Its stored properties are the Q_PROPERTYs declared from this class down; the template
// stream writes those that differ from the class default. A subclass may add named binary
// properties (binaryPropertyNames / writeBinaryProperty / readBinaryProperty) that the stream keeps
// as hex text.
//
// Children are the component's child QObjects that are components, in insertion order. Attach
// components with setParentComponent() (or the Report's factory helpers), which checks the name
// against the report; QObject::setParent alone bypasses that check.
class ReportComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(double Left READ left WRITE setLeft)
    Q_PROPERTY(double Top READ top WRITE setTop)
    Q_PROPERTY(double Width READ width WRITE setWidth)
    Q_PROPERTY(double Height READ height WRITE setHeight)
public:
    explicit ReportComponent(QObject* parent = nullptr);
    ~ReportComponent() override;

    // The class name of the object registry and of the template stream ("Memo", "MasterData").
    QString className() const { return m_className; }
    void setClassName(const QString& name) { m_className = name; }

    QString name() const { return objectName(); }
    // Throws ReportError for a name that is not an identifier or that another component of the
    // same report carries. Setting the current name again is accepted.
    void setName(const QString& name);
    static bool isValidName(const QString& name);

    // Position and size in report pixels (96 per inch), relative to the parent component.
    double left() const { return m_left; }
    void setLeft(double v) { m_left = v; }
    double top() const { return m_top; }
    void setTop(double v) { m_top = v; }
    double width() const { return m_width; }
    void setWidth(double v) { m_width = v; }
    double height() const { return m_height; }
    void setHeight(double v) { m_height = v; }
    // Position on the page: the sum of the positions of this component and its parents up to (not
    // including) the page.
    double absLeft() const;
    double absTop() const;

    ReportComponent* parentComponent() const;
    // Moves the component under another parent (nullptr detaches it). Throws ReportError when the
    // new parent's report already has a component of this name or of a name inside this subtree.
    void setParentComponent(ReportComponent* parent);
    QList<ReportComponent*> childComponents() const;
    // Every component below this one, depth first in child order (not this one).
    QList<ReportComponent*> allObjects() const;
    // The component of that name (without regard to case) in this subtree, this one included.
    ReportComponent* findChildComponent(const QString& name) const;

    // The report this component belongs to (walking up the parents), or nullptr.
    virtual Report* report() const;
    Report* GetReport() const { return report(); }
    // The report's description of the component, shown in hints and lists; "Memo" for the text
    // object unless a class says otherwise.
    virtual QString GetDescription() const;

    // Named binary properties. The stream writes each name whose writeBinaryProperty gives a
    // non-null array, as hex text, and reads it back with readBinaryProperty (which throws
    // ReportError on bad content).
    virtual QStringList binaryPropertyNames() const { return {}; }
    virtual QByteArray writeBinaryProperty(const QString& name) const;
    virtual void readBinaryProperty(const QString& name, const QByteArray& data);

    // Copies the stored properties (except the name) and binary properties of a component of the
    // same class. Children are not copied; use the template stream for a deep copy.
    virtual void Assign(const ReportComponent& source);

    // Creates the children of a copy of this component. Used by deep copies: a component of class
    // className() made by the registry, then Assign, then the children recursively.
    ReportComponent* cloneTree() const;

    // What the template stream did not understand: attributes (name, value, in order) and whole
    // elements, written back as they came.
    QList<QPair<QString, QString>>& unknownAttributes() { return m_unknownAttributes; }
    const QList<QPair<QString, QString>>& unknownAttributes() const { return m_unknownAttributes; }
    QList<XmlNode>& unknownElements() { return m_unknownElements; }
    const QList<XmlNode>& unknownElements() const { return m_unknownElements; }

    // True for components that the report's data-set look-up considers (see ReportDataSet).
    virtual bool isDataSet() const { return false; }

private:
    void checkNamesFree(Report* target) const;

    QString m_className;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    QList<QPair<QString, QString>> m_unknownAttributes;
    QList<XmlNode> m_unknownElements;
};

} // namespace platform
