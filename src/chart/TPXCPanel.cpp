/*
 * Copies, stores and loads a panel. Writing goes from WriteComponent through toNode, which builds
 * a node from the class name, the name and the properties; reading goes from ReadComponent through
 * readNode, which settles the name before it reads the properties. A derived class joins in by
 * overriding className, createInitial, writeProperties and readProperties, so toNode and readNode
 * serve it unchanged.
 */
#include "chart/TPXCPanel.h"

#include "platform/stream/ComponentReader.h"
#include "platform/stream/ComponentWriter.h"

using platform::ComponentNode;
using platform::ComponentProperty;
using platform::ComponentValue;

TPXCPanel::TPXCPanel(platform::Component* aOwner) : platform::Component(aOwner) {}

void TPXCPanel::Assign(const TPXCPanel& Source) {
    Pen.Assign(Source.Pen);
    Brush.Assign(Source.Brush);
    Font = Source.Font;
    Text = Source.Text;
    Halign = Source.Halign;
    Valign = Source.Valign;
}

std::unique_ptr<TPXCPanel> TPXCPanel::createInitial() const {
    return std::make_unique<TPXCPanel>();
}

void TPXCPanel::writeProperties(QList<ComponentProperty>& out, const TPXCPanel* initial) const {
    properties().write(*this, initial, {}, out);
}

void TPXCPanel::readProperties(const QList<ComponentProperty>& props) {
    properties().read(*this, props);
}

ComponentNode TPXCPanel::toNode(const TPXCPanel* initial) const {
    // Declared outside the if because initial may point into it until writeProperties has
    // finished.
    std::unique_ptr<TPXCPanel> fresh;
    if (!initial) {
        // Virtual, so a derived panel is compared with a new object of its own class.
        fresh = createInitial();
        initial = fresh.get();
    }
    ComponentNode node;
    node.className = className();
    node.name = name().toUtf8();
    writeProperties(node.properties, initial);
    return node;
}

void TPXCPanel::readNode(const ComponentNode& node) {
    const QString stored = QString::fromUtf8(node.name);
    QString unique = stored;
    // The suffix is always added to the stored name, not to the last attempt: with "Box" and
    // "Box_1" held by others, the tries are "Box", "Box_1", "Box_2", and the last is kept. Finding
    // this panel itself ends the search, so it may keep its own name. Without an owner the stored
    // name is used as it is.
    for (int i = 1; owner() && owner()->findComponent(unique) && owner()->findComponent(unique) != this; ++i)
        unique = QStringLiteral("%1_%2").arg(stored).arg(i);
    try {
        setName(unique);
    } catch (const platform::ComponentNameError& e) {
        // A rejected name becomes a stream error, so callers see it as a failure of loading; the
        // properties have not been touched by then.
        throw platform::ComponentStreamError(e.what());
    }
    readProperties(node.properties);
}

void TPXCPanel::WriteComponent(QIODevice& stream, const TPXCPanel* initial) const {
    platform::ComponentWriter::write(stream, toNode(initial));
}

// The whole component is parsed into a node before readNode starts, so a stream that fails to
// parse leaves the panel unchanged.
void TPXCPanel::ReadComponent(QIODevice& stream) {
    readNode(platform::ComponentReader::read(stream));
}

const platform::PropertyTable<TPXCPanel>& TPXCPanel::properties() {
    static const platform::PropertyTable<TPXCPanel> table = [] {
        platform::PropertyTable<TPXCPanel> t;
        // The tag belongs to the component base and is reached through its accessors, hence the
        // explicit lambdas; the limits admit the full qint64 range.
        t.value<qint64>(
            "Tag", [](const TPXCPanel& p) { return p.tag(); }, [](TPXCPanel& p, qint64 v) { p.setTag(v); }, 0,
            &ComponentValue::fromInteger,
            [](const ComponentValue& v) {
                return platform::PropertyTable<TPXCPanel>::toInteger(
                    "Tag", v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            });
        t.boolean("Visible", &TPXCPanel::Visible);
        t.object<platform::Font>(
            "Font", [](const TPXCPanel& p) -> const platform::Font& { return p.Font; },
            [](TPXCPanel& p) -> platform::Font& { return p.Font; }, platform::Font::properties());
        t.object<TPXCPen>(
            "Pen", [](const TPXCPanel& p) -> const TPXCPen& { return p.Pen; },
            [](TPXCPanel& p) -> TPXCPen& { return p.Pen; }, TPXCPen::properties());
        t.object<TPXCBrush>(
            "Brush", [](const TPXCPanel& p) -> const TPXCBrush& { return p.Brush; },
            [](TPXCPanel& p) -> TPXCBrush& { return p.Brush; }, TPXCBrush::properties());
        t.string("Text", &TPXCPanel::Text);
        t.enumeration("Halign", &TPXCPanel::Halign, ChartIdents::hAlignment());
        t.enumeration("Valign", &TPXCPanel::Valign, ChartIdents::vAlignment());
        return t;
    }();
    return table;
}
