/*
 * Checks that panels, legends, brushes, pens, test styles and margin zones are stored byte for
 * byte and read back, and that their copying, naming and rounding rules hold. The stream tests
 * build the expected bytes by hand with the StreamBytes helpers, compare them with what the writer
 * gives, then feed bytes of the same layout to another object and look at its fields. The order of
 * the properties in the expected bytes therefore counts as much as their values. Brushes, pens and
 * zones are tested through their properties() tables, as plain property lists or wrapped in a
 * component of class TX.
 */
#include "StreamBytes.h"

#include "chart/TPXCLegend.h"
#include "chart/TPXC_TestStyles.h"
#include "chart/TPanelList.h"
#include "chart/TRectZone.h"
#include "platform/stream/ComponentReader.h"
#include "platform/stream/ComponentWriter.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace bytes;
using platform::ComponentReader;
using platform::ComponentWriter;

namespace {

// The font, pen and brush of a new panel as stored.
QByteArray defaultFont(const QByteArray& prefix = "Font.") {
    // The style is an empty set: 0B marks a set, and the 00 right after it is the empty name that
    // closes the list of members. The height -11 fits in one signed byte.
    return prop(prefix + "Charset", ident("DEFAULT_CHARSET")) +
           prop(prefix + "Color", ident("clWindowText")) + prop(prefix + "Height", int8(-11)) +
           prop(prefix + "Name", str("Tahoma")) + prop(prefix + "Style", hex("0B 00"));
}
// A new pen's colour and style are missing here because they equal the values the format leaves
// out. Visible, EndStyle and Dimension are written even when nobody has changed them.
QByteArray defaultChartPen(const QByteArray& prefix) {
    return prop(prefix + "Visible", yes) + prop(prefix + "EndStyle", ident("esRound")) +
           prop(prefix + "Dimension", ext1);
}

// QBuffer puts its data straight into b, so b is complete once WriteComponent returns, even though
// the buffer is still open at that point.
QByteArray write(const TPXCPanel& p) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    p.WriteComponent(buf);
    return b;
}

// The bytes are taken by value because QBuffer needs an array it can point to and modify. Callers
// can so pass a temporary put together with +.
void read(TPXCPanel& p, QByteArray b) {
    QBuffer buf(&b);
    buf.open(QIODevice::ReadOnly);
    p.ReadComponent(buf);
}

} // namespace

TEST(StyleObjects, NewPanelStreamBothWays) {
    TPXCPanel panel;
    panel.setName("PNL1");
    // The first end mark closes the property list, the second the list of child components, which
    // is empty here. No Text, Tag or Brush property appears, since a new panel has nothing to
    // store for them.
    const QByteArray expected = "TPF0" + ss("TPXCPanel") + ss("PNL1") + prop("Visible", yes) + defaultFont() +
                                defaultChartPen("Pen.") + prop("Halign", ident("Ha_Left")) +
                                prop("Valign", ident("Hv_Top")) + end + end;
    EXPECT_EQ(write(panel), expected);

    TPXCPanel back;
    // Both fields start with values other than the stored ones, so the checks below pass only if
    // reading really sets them.
    back.Visible = false;
    back.Halign = Ha_Right;
    read(back, expected);
    EXPECT_EQ(back.name(), "PNL1");
    EXPECT_TRUE(back.Visible);
    EXPECT_EQ(back.Halign, Ha_Left);
}

TEST(StyleObjects, ChangedPanelStreamBothWays) {
    TPXCPanel panel;
    panel.setTag(7);
    panel.Text = "Hello";
    panel.Valign = Hv_Bottom;
    panel.Pen.Color = platform::clRed;
    panel.Pen.Style = platform::PenStyle::Dash;
    panel.Pen.Dimension = 0.0f;
    panel.Pen.EndStyle = esFlat;
    panel.Brush.Style = platform::BrushStyle::Clear;
    // This colour is stored as a 32-bit integer with the low byte first, 04 56 34 12 00, whereas
    // clRed above goes out under its name.
    panel.Brush.Color = 0x123456;
    panel.Font.Style = platform::fsBold;
    // -300 does not fit in one signed byte, so the height is stored as a 16-bit integer: 03 D4 FE
    // is 0xFED4, which is 65236 - 65536 = -300. A new panel's -11 takes the one-byte form.
    panel.Font.Height = -300;

    // Dimension 0 equals the float skip value while a new pen starts at 1: it is written.
    const QByteArray expected =
        "TPF0" + ss("TPXCPanel") + ss("") + prop("Tag", int8(7)) + prop("Visible", yes) +
        prop("Font.Charset", ident("DEFAULT_CHARSET")) + prop("Font.Color", ident("clWindowText")) +
        prop("Font.Height", hex("03 D4 FE")) + prop("Font.Name", str("Tahoma")) +
        prop("Font.Style", hex("0B") + ss("fsBold") + end) + prop("Pen.Color", ident("clRed")) +
        prop("Pen.Style", ident("psDash")) + prop("Pen.Visible", yes) +
        prop("Pen.EndStyle", ident("esFlat")) + prop("Pen.Dimension", ext("00 00 00 00 00 00 00 00 00 00")) +
        prop("Brush.Color", hex("04 56 34 12 00")) + prop("Brush.Style", ident("bsClear")) +
        prop("Text", str("Hello")) + prop("Halign", ident("Ha_Left")) + prop("Valign", ident("Hv_Bottom")) +
        end + end;
    EXPECT_EQ(write(panel), expected);

    // The second object starts as a new panel, so each changed value it shows afterwards must have
    // come from the stream.
    TPXCPanel back;
    read(back, expected);
    EXPECT_EQ(back.tag(), 7);
    EXPECT_EQ(back.Text, "Hello");
    EXPECT_EQ(back.Valign, Hv_Bottom);
    EXPECT_EQ(back.Pen.Color, platform::clRed);
    EXPECT_EQ(back.Pen.Style, platform::PenStyle::Dash);
    EXPECT_EQ(back.Pen.Dimension, 0.0f);
    EXPECT_EQ(back.Pen.EndStyle, esFlat);
    EXPECT_EQ(back.Brush.Style, platform::BrushStyle::Clear);
    EXPECT_EQ(back.Brush.Color, 0x123456);
    // Comparing the whole font also covers the properties that were left alone, such as charset
    // and name, next to the changed style and height.
    EXPECT_EQ(back.Font, panel.Font);
}

TEST(StyleObjects, LegendStreamBothWays) {
    TPXCLegend legend;
    legend.setName("Legend");
    legend.Align = CA_Bottom;
    legend.LegendType = LT_Multi;
    legend.Margin = 4;
    legend.Scostamento = -20;
    // The pen for the dividing lines has its own set of sub-properties under the prefix LinesDiv.
    // Only its dimension changes, so its colour and style stay out of the stream just as they do
    // for Pen.
    legend.LinesDiv.Dimension = 2.0f;
    // The properties shared with the panel come first, and the legend's own follow from Align on.
    // Visible is stored as no because a new legend starts hidden, while a new panel is visible.
    // ColorWidth was not touched above, so the 30 is its starting value, written all the same.
    const QByteArray expected = "TPF0" + ss("TPXCLegend") + ss("Legend") + prop("Visible", no) +
                                defaultFont() + defaultChartPen("Pen.") + prop("Halign", ident("Ha_Left")) +
                                prop("Valign", ident("Hv_Top")) + prop("Align", ident("CA_Bottom")) +
                                prop("LinesDiv.Visible", yes) + prop("LinesDiv.EndStyle", ident("esRound")) +
                                prop("LinesDiv.Dimension", ext2) + prop("LegendType", ident("LT_Multi")) +
                                prop("Margin", int8(4)) + prop("Scostamento", int8(-20)) +
                                prop("ColorWidth", int8(30)) + end + end;
    EXPECT_EQ(write(legend), expected);

    TPXCLegend back;
    read(back, expected);
    EXPECT_EQ(back.Align, CA_Bottom);
    EXPECT_EQ(back.LegendType, LT_Multi);
    EXPECT_EQ(back.Margin, 4);
    EXPECT_EQ(back.Scostamento, -20);
    EXPECT_EQ(back.LinesDiv.Dimension, 2.0f);
    // The legend already starts hidden, so this check shows only that reading does not switch it
    // on.
    EXPECT_FALSE(back.Visible);
}

// A property that the class lacks, or a value that does not suit it, is expected to give a
// ComponentPropertyError. Data that ends too early or an impossible component name is expected to
// give a ComponentStreamError. Nothing is skipped silently in these cases.
TEST(StyleObjects, ReadingRefusesBadPanels) {
    TPXCPanel panel;
    const QByteArray head = "TPF0" + ss("TPXCPanel") + ss("P");
    // Align is a property of the legend. A plain panel does not have it, so the value is refused
    // although CA_Left is a valid name in its own type.
    EXPECT_THROW(read(panel, head + prop("Align", ident("CA_Left")) + end + end),
                 platform::ComponentPropertyError);
    EXPECT_THROW(read(panel, head + prop("Halign", ident("Ha_Middle")) + end + end),
                 platform::ComponentPropertyError);
    // An integer is not taken for a boolean, not even 1: the stored type has to match the type of
    // the property.
    EXPECT_THROW(read(panel, head + prop("Visible", int8(1)) + end + end), platform::ComponentPropertyError);
    // Both end marks are missing, so the data stops where the next property name or the end of the
    // list is due.
    EXPECT_THROW(read(panel, head + prop("Visible", yes)), platform::ComponentStreamError);
    TPXCLegend legend;
    // Margin is an integer of the right type here, but its range is checked while reading, and a
    // negative one is refused.
    EXPECT_THROW(read(legend, "TPF0" + ss("TPXCLegend") + ss("") + prop("Margin", int8(-1)) + end + end),
                 platform::ComponentPropertyError);
    // A component name may not begin with a digit, and the rule is applied to names that come from
    // a stream too.
    EXPECT_THROW(read(panel, "TPF0" + ss("TPXCPanel") + ss("9bad") + end + end),
                 platform::ComponentStreamError);
}

TEST(StyleObjects, ReadNameIsMadeUniqueInItsOwner) {
    TPXCPanel chart;
    TPXCPanel first(&chart);
    first.setName("PNL1");
    TPXCPanel second(&chart);
    // Both panels belong to the same owner, and the stored name PNL1 is already taken by the
    // first. Reading gives way to the clash by adding a suffix, whereas TPanelList::Add throws
    // when its next name is taken.
    read(second, write(first));
    EXPECT_EQ(second.name(), "PNL1_1");
}

TEST(StyleObjects, TestStylesKeepValuesThatEqualTheSkipDefault) {
    TPXC_TestStyles styles;
    TPXC_TestFormat& black = styles.Add();
    // Only the pen's width changes here. The colour stays black, the value that the format leaves
    // out, so this item is stored without Pen.Color.
    black.Pen.Dimension = 2.0f;
    TPXC_TestFormat& thin = styles.Add();
    thin.Shape = DS_X;
    thin.Pen.Color = platform::clFuchsia;
    // A new pen has dimension 1. If the 0 were left out as a skip value, this style would come
    // back with a width of 1.
    thin.Pen.Dimension = 0.0f;
    thin.Shape_Dim = 300;

    const QByteArray brush = QByteArray();
    // 0E opens the collection and 01 opens each item. Each item closes with its own end mark, and
    // a last one closes the collection. Shape_Dim 3 fits in a byte, while 300 is 0x012C and goes
    // out as 03 2C 01.
    const QByteArray expected =
        hex("0E 01") + prop("Pen.Visible", yes) + prop("Pen.EndStyle", ident("esRound")) +
        prop("Pen.Dimension", ext2) + prop("Shape", ident("DS_Circle")) + prop("Shape_Dim", int8(3)) + end +
        hex("01") + prop("Pen.Color", ident("clFuchsia")) + prop("Pen.Visible", yes) +
        prop("Pen.EndStyle", ident("esRound")) + prop("Pen.Dimension", ext("00 00 00 00 00 00 00 00 00 00")) +
        prop("Shape", ident("DS_X")) + prop("Shape_Dim", hex("03 2C 01")) + end + end;

    QByteArray written;
    {
        // The inner scope closes this buffer before the same array is compared and opened again
        // for reading.
        QBuffer buf(&written);
        buf.open(QIODevice::WriteOnly);
        ComponentWriter::writeValue(buf, styles.toValue());
    }
    EXPECT_EQ(written, expected);

    TPXC_TestStyles back;
    // Five red styles are put in the way. Reading two items must replace them and not add to them,
    // and the first must come back black although the stream holds no colour for it. That works
    // only if reading starts from new styles.
    for (int i = 0; i < 5; ++i)
        back.Add().Pen.Color = platform::clRed;
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    back.fromValue(ComponentReader::readValue(in));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetStyle(0).Pen.Color, platform::clBlack);
    EXPECT_EQ(back.GetStyle(0).Pen.Dimension, 2.0f);
    EXPECT_EQ(back.GetStyle(1).Pen.Dimension, 0.0f);
    EXPECT_EQ(back.GetStyle(1).Shape_Dim, 300);
    // Two styles are left, so 2 is the first index past the end.
    EXPECT_THROW(back.GetStyle(2), std::out_of_range);

    // An empty stored collection leaves the styles as they are (the platform's collection rule).
    back.fromValue(platform::ComponentValue::fromCollection({}));
    EXPECT_EQ(back.Count(), 2);
}

TEST(StyleObjects, BrushPicture) {
    TPXCBrush brush;
    int changes = 0;
    brush.OnChange = [&] { ++changes; };
    // imageIfAny() only looks and may return null, while Image() creates an empty picture when
    // there is none. The order of the next checks matters for that reason: the call to Image() is
    // what makes the second look succeed.
    EXPECT_EQ(brush.imageIfAny(), nullptr);
    EXPECT_TRUE(brush.Image().isEmpty());
    EXPECT_NE(brush.imageIfAny(), nullptr);
    // Clear() drops the picture and also sets the style to Clear, which is why a Style property
    // turns up in the list written further down.
    brush.Clear();
    EXPECT_EQ(brush.imageIfAny(), nullptr);
    EXPECT_EQ(brush.Style, platform::BrushStyle::Clear);

    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    platform::Picture pic;
    pic.setImage(img);
    brush.setImage(&pic);
    // Image(), Clear() and setImage() together have raised two notifications by now. One more or
    // one fewer from any of them would fail here.
    EXPECT_EQ(changes, 2);

    const auto props = TPXCBrush::properties().write(brush, nullptr);
    ASSERT_EQ(props.size(), 2); // Style clear, Image.Data
    EXPECT_EQ(props[1].name, "Image.Data");
    // The picture's value is the class name of the graphic, with its length in front, followed by
    // the raw data. An image given through setImage() is kept as PNG, hence TPngImage.
    EXPECT_EQ(props[1].value.bytes, ss("TPngImage") + pic.graphicData);

    TPXCBrush back;
    TPXCBrush::properties().read(back, props);
    ASSERT_NE(back.imageIfAny(), nullptr);
    // A pixel is looked up to prove that the data is decoded again after reading and not merely
    // carried along.
    EXPECT_EQ(back.imageIfAny()->image().pixelColor(1, 1), QColor(Qt::red));

    TPXCBrush other;
    other.Assign(TPXCBrush()); // a source without a picture frees ours
    // This creates an empty picture in the target, so that the next Assign has something to free.
    // Without it the final check would pass even if Assign never touched the picture.
    other.Image();
    other.Assign(TPXCBrush());
    EXPECT_EQ(other.imageIfAny(), nullptr);
}

TEST(StyleObjects, RectZoneMargins) {
    struct Case {
        TRectZoneUnits units;
        qint32 w, h, font;
        TRect expected;
    };
    // A new zone has 5 on each side. As a percentage of the size, 400 x 300 gives 20 left and
    // right and 15 top and bottom. In the last case 5 percent of 70 would be 3.5 and round to the
    // even 4, but the product lies slightly below 3.5 and gives 3. Pixels are taken as they are,
    // whatever the size or font.
    const QList<Case> cases{
        {rzPercentSize, 400, 300, 10, {20, 15, 20, 15}},
        {rzPercentFont, 400, 300, 0, {0, 0, 0, 0}},
        {rzPercentFont, 400, 300, 10, {1, 1, 1, 1}}, // 5 x 0.02 x 10 = 1
        {rzPercentFont, 0, 0, 25, {2, 2, 2, 2}},     // 2.5 rounds to the even 2
        {rzPixels, 1, 1, 1, {5, 5, 5, 5}},
        {rzPercentSize, 70, 50, 0, {3, 2, 3, 2}}, // 5 x 0.01 in extended precision lies below 0.05
    };
    for (const Case& c : cases) {
        TRectZone z;
        // Left, Top, Right and Bottom of the zone are settings, while Size(), HorizSize() and
        // VertSize() give results. The results stay 0 until Calculate() has run.
        EXPECT_EQ(z.HorizSize(), 0);
        z.Units = c.units;
        z.Calculate(c.w, c.h, c.font);
        EXPECT_EQ(z.Size(), c.expected) << int(c.units) << " " << c.w;
        EXPECT_EQ(z.HorizSize(), c.expected.Left + c.expected.Right);
        EXPECT_EQ(z.VertSize(), c.expected.Top + c.expected.Bottom);
    }
    TRectZone a;
    a.Left = 1;
    a.Units = rzPixels;
    a.Calculate(10, 10, 10);
    TRectZone b;
    // Assign copies the settings but not the calculated sizes: HorizSize() is still 0 below
    // although the source has been calculated. The target needs a Calculate() of its own.
    b.Assign(a);
    EXPECT_EQ(b.Left, 1);
    EXPECT_EQ(b.Units, rzPixels);
    EXPECT_EQ(b.HorizSize(), 0);

    // A zone writes all five of its properties even when nothing has been changed, so a new one
    // still stores its sides and its units.
    const auto props = TRectZone::properties().write(TRectZone(), nullptr);
    ASSERT_EQ(props.size(), 5);
    EXPECT_EQ(props[4].value.ident, "rzPercentSize");
}

TEST(StyleObjects, PanelAndLegendAssign) {
    TPXCPanel source;
    source.Visible = false;
    source.Text = "T";
    source.Halign = Ha_Center;
    source.Valign = Hv_Center;
    source.Pen.Dimension = 3;
    TPXCPanel target;
    // Visible is the exception in this copy. The source is hidden, yet the target stays visible,
    // so showing and hiding remain a matter for each panel.
    target.Assign(source);
    EXPECT_TRUE(target.Visible);
    EXPECT_EQ(target.Text, "T");
    EXPECT_EQ(target.Halign, Ha_Center);
    EXPECT_EQ(target.Valign, Hv_Center);
    EXPECT_EQ(target.Pen.Dimension, 3.0f);

    TPXCLegend legend;
    legend.Align = CA_Top;
    legend.Scostamento = 5;
    TPXCPanel plain;
    // The source is a plain panel and has no legend fields to give. Only the shared part can be
    // taken over, and Align keeps the value set above.
    legend.Assign(plain);
    EXPECT_EQ(legend.Align, CA_Top);

    TPXCLegend other;
    other.Align = CA_Right;
    other.Margin = 9;
    other.ColorWidth = 10;
    other.Scostamento = 40;
    legend.Assign(other);
    EXPECT_EQ(legend.Align, CA_Right);
    EXPECT_EQ(legend.Margin, 9);
    EXPECT_EQ(legend.ColorWidth, 10);
    EXPECT_EQ(legend.Scostamento, 5); // not copied
}

TEST(StyleObjects, PanelListNamesAndOwnsItsPanels) {
    // The panels are owned in memory by the list but registered with the chart. Since the chart is
    // declared first, it is destroyed last, and each panel can still leave it when the list frees
    // it.
    TPXCPanel chart;
    TPanelList list;
    auto make = [&] {
        auto p = std::make_unique<TPXCPanel>(&chart);
        // The text is set so that the check after the first Add can show that Add empties it.
        p->Text = "x";
        return p;
    };
    EXPECT_EQ(list.Add(make()), 0);
    EXPECT_EQ(list.GetItem(0)->name(), "PNL1");
    EXPECT_TRUE(list.GetItem(0)->Text.isEmpty());
    list.Add(make());
    list.Add(make());
    EXPECT_EQ(list.GetItem(2)->name(), "PNL3");
    // Remove returns the position the panel had, here 0, and frees the panel. Pointers to it are
    // dead after this line.
    EXPECT_EQ(list.Remove(list.GetItem(0)), 0);
    EXPECT_EQ(chart.components().size(), 2); // the freed panel left its owner
    list.Add(make());                        // holds PNL2, PNL3: next is PNL4
    // The list held PNL2 and PNL3 at positions 0 and 1, so the new panel lands at 2. Its number
    // follows the names in use and not the count, which would have given PNL3 a second time.
    EXPECT_EQ(list.GetItem(2)->name(), "PNL4");
    // This panel was never added and lives on the stack, so Remove has to leave it alone and
    // answer -1.
    TPXCPanel stranger;
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_THROW(list.GetItem(3), std::out_of_range);

    // The chart's own components share the name scope.
    TPXCPanel chart2;
    TPXCPanel taken(&chart2);
    taken.setName("PNL2");
    TPanelList other;
    // The list is empty, so this panel becomes PNL1. The next would be PNL2, which the chart's own
    // component holds already, so the second Add throws and the list stays at one panel.
    other.Add(std::make_unique<TPXCPanel>(&chart2));
    EXPECT_THROW(other.Add(std::make_unique<TPXCPanel>(&chart2)), platform::ComponentNameError);
    EXPECT_EQ(other.Count(), 1);
}

TEST(StyleObjects, PenValuesEqualToTheSkipDefaultSurviveAnotherInitialValue) {
    // An owner that starts its pen silver and dotted (an axis grid); the user makes it black,
    // solid and of dimension 0, all three equal to what the format leaves out.
    TPXCPen initial;
    initial.Color = platform::clSilver;
    initial.Style = platform::PenStyle::Dot;
    TPXCPen pen = initial;
    pen.Color = platform::clBlack;
    pen.Style = platform::PenStyle::Solid;
    pen.Dimension = 0;

    // The second argument is the pen the owner starts with. Black and solid are normally left out,
    // but this owner starts with silver and dotted, so both have to be written or the user's
    // choice would be lost.
    const auto props = TPXCPen::properties().write(pen, &initial);
    const QList<platform::ComponentProperty> expected{
        {"Color", platform::ComponentValue::fromIdent("clBlack")},
        {"Style", platform::ComponentValue::fromIdent("psSolid")},
        {"Visible", platform::ComponentValue::fromBool(true)},
        {"EndStyle", platform::ComponentValue::fromIdent("esRound")},
        {"Dimension", platform::ComponentValue::fromExtended(0)}};
    EXPECT_EQ(props, expected);

    // Reading starts from the owner's initial pen, as it would in use. Without the stored Color
    // and Style this pen would stay silver and dotted.
    TPXCPen back = initial;
    TPXCPen::properties().read(back, props);
    EXPECT_EQ(back.Color, platform::clBlack);
    EXPECT_EQ(back.Style, platform::PenStyle::Solid);
    EXPECT_EQ(back.Dimension, 0.0f);

    // Where the owner starts with the skip values, the output is the plain one.
    EXPECT_EQ(TPXCPen::properties().write(TPXCPen(), nullptr), TPXCPen::properties().write(TPXCPen(), &pen));
}

namespace {
// The stored bytes of a property list, as the body of a component of class TX.
QByteArray propertyBytes(const QList<platform::ComponentProperty>& props) {
    // The writer takes a whole node, so the list is wrapped in one. The name is left empty, which
    // component() below reproduces with an empty string after the class name.
    platform::ComponentNode node;
    node.className = "TX";
    node.properties = props;
    return ComponentWriter::toBytes(node);
}
// The class name and the empty component name must be the same as in propertyBytes(), or the
// comparisons would already fail in the header.
QByteArray component(const QByteArray& props) {
    return "TPF0" + ss("TX") + ss("") + props + end + end;
}
} // namespace

TEST(StyleObjects, RectZoneAndBrushBytesBothWays) {
    TRectZone zone;
    zone.Left = 15;
    // 300 needs two bytes and is stored as 03 2C 01, since 0x012C is 300 with the low byte first.
    // The sides 15 and 5 keep the one-byte form.
    zone.Bottom = 300;
    zone.Units = rzPercentFont;
    const QByteArray zoneBytes =
        component(prop("Left", int8(15)) + prop("Top", int8(5)) + prop("Right", int8(5)) +
                  prop("Bottom", hex("03 2C 01")) + prop("Units", ident("rzPercentFont")));
    EXPECT_EQ(propertyBytes(TRectZone::properties().write(zone, nullptr)), zoneBytes);
    TRectZone zoneBack;
    TRectZone::properties().read(zoneBack, ComponentReader::fromBytes(zoneBytes).properties);
    EXPECT_EQ(zoneBack.Bottom, 300);
    EXPECT_EQ(zoneBack.Units, rzPercentFont);

    TPXCBrush brush;
    brush.Color = platform::clBlue;
    platform::Picture pic;
    // The class name and data are set directly and need not form a real bitmap. The test asks only
    // that both come back unchanged.
    pic.graphicClass = "TBitmap";
    pic.graphicData = "BMdata";
    brush.setImage(&pic);
    // 0A marks a binary value and the next four bytes are its length, low byte first. 0E is 14:
    // one length byte, the seven letters of TBitmap and the six bytes of BMdata.
    const QByteArray brushBytes =
        component(prop("Color", ident("clBlue")) +
                  prop("Image.Data", hex("0A 0E 00 00 00") + ss("TBitmap") + "BMdata"));
    EXPECT_EQ(propertyBytes(TPXCBrush::properties().write(brush, nullptr)), brushBytes);
    TPXCBrush brushBack;
    TPXCBrush::properties().read(brushBack, ComponentReader::fromBytes(brushBytes).properties);
    ASSERT_NE(brushBack.imageIfAny(), nullptr);
    EXPECT_EQ(*brushBack.imageIfAny(), pic);
    EXPECT_EQ(brushBack.Color, platform::clBlue);

    // A picture block whose class name runs past its end is refused.
    TPXCBrush bad;
    // The first byte, 0x20, promises a class name of 32 characters, but only the four letters TBit
    // follow.
    EXPECT_THROW(TPXCBrush::properties().read(
                     bad, {{"Image.Data", platform::ComponentValue::fromBinary(QByteArray("\x20TBit", 5))}}),
                 platform::ComponentStreamError);
}
