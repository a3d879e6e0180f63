#pragma once

#include "chart/TPXCBrush.h"
#include "chart/TPXCPen.h"
#include "platform/canvas/Font.h"
#include "platform/stream/Component.h"
#include "platform/stream/ComponentValue.h"

#include <memory>

class QIODevice;

// A rectangle with a frame (Pen), a fill (Brush) and a text. The component owner (the chart) is
// only the name scope; whoever holds the panel (the chart, a TPanelList) owns it.
// Stored as a component: Name in the header, then Tag (default 0), Visible, Font, Pen, Brush,
// Text, Halign, Valign.
class TPXCPanel : public platform::Component {
public:
    explicit TPXCPanel(platform::Component* aOwner = nullptr);

    QByteArray className() const override { return "TPXCPanel"; }

    bool Visible = true;
    platform::Font Font;
    TPXCPen Pen;
    TPXCBrush Brush;
    QString Text;
    THalignment Halign = Ha_Left;
    TValignment Valign = Hv_Top;

    // Pen, brush and font by their own Assign, and Text, Halign, Valign; not Visible, not Name.
    virtual void Assign(const TPXCPanel& Source);

    // The stored component. `initial` is the panel as the reader will find it before reading
    // (nullptr: a new panel of the same class).
    platform::ComponentNode toNode(const TPXCPanel* initial = nullptr) const;
    // Reads a stored component into this panel: its name (made unique within the owner by
    // "_1", "_2", ... when another component has it) and its properties.
    void readNode(const platform::ComponentNode& node);

    void WriteComponent(QIODevice& stream, const TPXCPanel* initial = nullptr) const;
    void ReadComponent(QIODevice& stream);

    static const platform::PropertyTable<TPXCPanel>& properties();

protected:
    virtual std::unique_ptr<TPXCPanel> createInitial() const;
    virtual void writeProperties(QList<platform::ComponentProperty>& out, const TPXCPanel* initial) const;
    virtual void readProperties(const QList<platform::ComponentProperty>& props);
};
