/*
 * Checks the component stream format in both directions, then the property tables and component
 * ownership built around it. Helpers turn hex text into bytes and pass single values through the
 * writer or reader over an in-memory buffer, so that expected layouts can stand as literal bytes.
 * Whole trees go through toBytes and fromBytes as ComponentNode values, while Pen and Font pass
 * through lists of properties. Malformed input has to end in ComponentStreamError, which the last
 * test tries with cut and overwritten streams.
 */
#include "platform/canvas/Font.h"
#include "platform/canvas/Pen.h"
#include "platform/stream/Component.h"
#include "platform/stream/ComponentReader.h"
#include "platform/stream/ComponentWriter.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Hex text lets expected data hold zero bytes, which would end a plain C string early. The spaces
// are only for reading and are dropped first.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Puts one length byte before the text: "TX" gives 02 54 58 and an empty string gives a single 00.
// The length has to stay within 255 to fit that byte.
QByteArray shortStr(const QByteArray& s) {
    return char(s.size()) + s;
}

QByteArray valueBytes(const ComponentValue& v) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    ComponentWriter::writeValue(buf, v);
    return b;
}

// Also checks that the reader used up the whole input. A value that reads correctly but leaves its
// end marker behind would shift everything after it in a real stream.
ComponentValue readValueBytes(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    ComponentValue v = ComponentReader::readValue(buf);
    EXPECT_EQ(buf.bytesAvailable(), 0);
    return v;
}

} // namespace

TEST(ComponentStream, ValueLayouts) {
    struct Case {
        ComponentValue value;
        QByteArray bytes;
    };
    // Numbers are little-endian, and integers take the narrowest form that holds them: 300 is
    // 0x012C, so tag 03 and 2C 01. Extended values keep the leading 1 of the mantissa and bias the
    // exponent by 16383, so 1.0 ends in FF 3F and -0.5, with the sign bit set, in FE BF. String
    // lengths count bytes, so the one letter è has length 2. In the collection, 01 opens an item,
    // 00 ends its properties and a last 00 ends the collection.
    const QList<Case> cases{
        {ComponentValue::fromInteger(5), hex("02 05")},
        {ComponentValue::fromInteger(-128), hex("02 80")},
        {ComponentValue::fromInteger(300), hex("03 2C 01")},
        {ComponentValue::fromInteger(-40000), hex("04 C0 63 FF FF")},
        {ComponentValue::fromInteger(0x100000000LL), hex("13 00 00 00 00 01 00 00 00")},
        {ComponentValue::fromBool(true), hex("09")},
        {ComponentValue::fromBool(false), hex("08")},
        {ComponentValue::fromExtended(1.0), hex("05 00 00 00 00 00 00 00 80 FF 3F")},
        {ComponentValue::fromExtended(2.0), hex("05 00 00 00 00 00 00 00 80 00 40")},
        {ComponentValue::fromExtended(-0.5), hex("05 00 00 00 00 00 00 00 80 FE BF")},
        {ComponentValue::fromExtended(0.0), hex("05 00 00 00 00 00 00 00 00 00 00")},
        {ComponentValue::fromSingle(1.5f), hex("0F 00 00 C0 3F")},
        {ComponentValue::fromDouble(1.0), hex("15 00 00 00 00 00 00 F0 3F")},
        {ComponentValue::fromString("Ab"), hex("06 02 41 62")},
        {ComponentValue::fromString(QString::fromUtf8("è")), hex("14 02 00 00 00 C3 A8")},
        {ComponentValue::fromString(QString(300, 'x')), hex("0C 2C 01 00 00") + QByteArray(300, 'x')},
        {ComponentValue::fromIdent("clRed"), hex("07 05") + "clRed"},
        {ComponentValue::fromSet({"fsBold", "fsItalic"}),
         hex("0B 06") + "fsBold" + hex("08") + "fsItalic" + hex("00")},
        {ComponentValue::fromSet({}), hex("0B 00")},
        {ComponentValue::fromBinary("xyz"), hex("0A 03 00 00 00") + "xyz"},
        {ComponentValue::fromList({ComponentValue::fromString("a"), ComponentValue::fromInteger(1)}),
         hex("01 06 01 61 02 01 00")},
        {ComponentValue::fromCollection(
             {CollectionItem{std::nullopt, {{"Shape_Dim", ComponentValue::fromInteger(3)}}},
              CollectionItem{std::nullopt, {}}}),
         hex("0E 01") + shortStr("Shape_Dim") + hex("02 03 00 01 00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        // Each direction is held against fixed bytes, because a plain round trip would hide a
        // mistake that writer and reader share.
        EXPECT_EQ(valueBytes(c.value), c.bytes);
        EXPECT_EQ(readValueBytes(c.bytes), c.value);
    }
}

TEST(ComponentStream, ReadsOtherTagsThanItWrites) {
    // WString, Date, Currency, collection items with an order index.
    EXPECT_EQ(readValueBytes(hex("12 02 00 00 00 41 00 E8 00")).text, QString::fromUtf8("Aè"));
    EXPECT_EQ(readValueBytes(hex("11 00 00 00 00 00 00 F0 3F")).real, 1.0);
    // The eight bytes are 0x2710, and the reader hands over that raw integer, 10000, without
    // scaling it.
    EXPECT_EQ(readValueBytes(hex("10 10 27 00 00 00 00 00 00")).integer, 10000);
    // The order index is itself an integer value, 02 07, placed before the 01 that opens the item.
    // The two zeros end the item's properties and the collection.
    const ComponentValue coll = readValueBytes(hex("0E 02 07 01 00 00"));
    ASSERT_EQ(coll.items.size(), 1);
    EXPECT_EQ(coll.items[0].order, 7);
    // A short string that is no valid UTF-8 comes from an 8-bit code page.
    EXPECT_EQ(readValueBytes(hex("06 01 E8")).text, QString::fromUtf8("è"));
}

TEST(ComponentStream, ExtendedConversionIsExact) {
    // Exact equality is fair here: the 64-bit mantissa and wider exponent of the extended format
    // hold every finite double, even 5e-324, the smallest one above zero.
    for (double v : {1.0, -2.5, 0.1, 1e300, -1e-300, 5e-324, 123456789.123, 2.0 / 3.0}) {
        const QByteArray b = ComponentWriter::extendedBytes(v);
        EXPECT_EQ(ComponentReader::extendedToDouble(b.constData()), v) << v;
    }
    // The temporary byte array lives until the end of the full expression, so its constData()
    // pointer is still valid during the conversion.
    EXPECT_TRUE(
        std::isinf(ComponentReader::extendedToDouble(ComponentWriter::extendedBytes(INFINITY).constData())));
    EXPECT_TRUE(
        std::isnan(ComponentReader::extendedToDouble(ComponentWriter::extendedBytes(NAN).constData())));
}

TEST(ComponentStream, ComponentLayoutBothWays) {
    ComponentNode node;
    node.className = "TPXCPanel";
    node.name = "PNL1";
    node.properties = {{"Visible", ComponentValue::fromBool(false)},
                       {"Pen.Color", ComponentValue::fromIdent("clRed")}};
    ComponentNode child;
    child.className = "TChild";
    node.children = {child};

    // After the signature come class name, name, properties, a 00, the children and another 00.
    // The child's three zeros are its empty name, the end of its properties and the end of its
    // children; the last 00 closes the parent's child list.
    const QByteArray expected = "TPF0" + shortStr("TPXCPanel") + shortStr("PNL1") + shortStr("Visible") +
                                hex("08") + shortStr("Pen.Color") + hex("07") + shortStr("clRed") +
                                hex("00") + shortStr("TChild") + hex("00 00 00") + hex("00");
    EXPECT_EQ(ComponentWriter::toBytes(node), expected);
    EXPECT_EQ(ComponentReader::fromBytes(expected), node);

    ComponentNode inherited = child;
    inherited.flags = 3;
    inherited.childPos = 2;
    // The optional prefix stands before the class name: 0xF0 plus flags 3 gives F3, then childPos
    // follows as an ordinary integer value, 02 02.
    const QByteArray flagged = "TPF0" + hex("F3 02 02") + shortStr("TChild") + hex("00 00 00");
    EXPECT_EQ(ComponentWriter::toBytes(inherited), flagged);
    EXPECT_EQ(ComponentReader::fromBytes(flagged), inherited);

    // Class names of every length the format takes read back as written, those whose length byte
    // looks like a flags prefix included.
    for (const int length : {1, 239, 240, 247, 255}) {
        ComponentNode named = child;
        // As length bytes, 240 and 247 are F0 and F7, the same range as the prefix above; 239 lies
        // just below it and 255 is the most one byte can hold.
        named.className = QByteArray(length, 'T');
        named.name = "N";
        named.children = {child};
        EXPECT_EQ(ComponentReader::fromBytes(ComponentWriter::toBytes(named)), named) << length;
    }
}

TEST(ComponentStream, BadStreamsFailWithAClearError) {
    const QByteArray good = ComponentWriter::toBytes(
        ComponentNode{0, 0, "TX", "A", {{"S", ComponentValue::fromString("hello")}}, {}});
    struct Case {
        QByteArray bytes;
        // A fragment that must occur somewhere in the error text, so the rest of the wording may
        // change freely.
        const char* message;
    };
    // Opens 200 lists inside each other and closes none. The expected message means the depth
    // limit has to strike before the reader runs out of bytes.
    QByteArray deep = "TPF0" + shortStr("TX") + shortStr("") + shortStr("L");
    for (int i = 0; i < 200; ++i)
        deep += hex("01");
    // Cutting three bytes from the good stream removes both end markers and the "o" of "hello", so
    // the string promises more than is left. The "exceeds" cases claim huge lengths with no data
    // behind them; 0x40000000 UTF-16 units would need 2^31 bytes, one more than a signed 32-bit
    // count can hold.
    const QList<Case> cases{
        {QByteArray(), "Stream read error"},
        {"TPF1" + good.mid(4), "Invalid stream format"},
        {good.left(good.size() - 3), "Stream read error"},
        {"TPF0" + shortStr("TX") + shortStr("") + shortStr("B") + hex("0A FF FF FF 7F"), "exceeds"},
        {"TPF0" + shortStr("TX") + shortStr("") + shortStr("B") + hex("0C FF FF FF FF"), "exceeds"},
        {"TPF0" + shortStr("TX") + shortStr("") + shortStr("W") + hex("12 00 00 00 40"), "exceeds"},
        {"TPF0" + shortStr("TX") + shortStr("") + shortStr("B") + hex("63"), "tag"},
        {"TPF0" + hex("00 00"), "class name"},
        {deep, "nested too deeply"},
    };
    // Only ComponentStreamError is caught, so an exception of another type also fails the test.
    for (const Case& c : cases) {
        try {
            ComponentReader::fromBytes(c.bytes);
            ADD_FAILURE() << "no error for " << c.bytes.toHex().toStdString();
        } catch (const ComponentStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ComponentStream, PropertyTableSkipsDefaultsUnlessTheInitialValueDiffers) {
    Pen pen; // all defaults: nothing written
    EXPECT_TRUE(Pen::properties().write(pen, nullptr).isEmpty());

    Pen red;
    red.Color = clRed;
    red.Style = PenStyle::Dot;
    red.Width = 3;
    const QList<ComponentProperty> props = Pen::properties().write(red, nullptr);
    // Enumerations and named colours are stored as identifiers, and the order in the list is part
    // of what is compared.
    const QList<ComponentProperty> expected{{"Color", ComponentValue::fromIdent("clRed")},
                                            {"Style", ComponentValue::fromIdent("psDot")},
                                            {"Width", ComponentValue::fromInteger(3)}};
    EXPECT_EQ(props, expected);

    // A black pen whose owner starts it red must say so, or reading gives red back.
    Pen initial;
    initial.Color = clRed;
    const QList<ComponentProperty> black = Pen::properties().write(pen, &initial);
    // Style and Width are the same in both pens, so Color alone is written, although black is the
    // default.
    ASSERT_EQ(black.size(), 1);
    EXPECT_EQ(black[0], (ComponentProperty{"Color", ComponentValue::fromIdent("clBlack")}));

    // Starts from the red pen because reading changes only the properties in the list; a default
    // pen would be black already and prove nothing.
    Pen back = initial;
    Pen::properties().read(back, black);
    EXPECT_EQ(back.Color, clBlack);

    Pen fromRed;
    Pen::properties().read(fromRed, props);
    EXPECT_EQ(fromRed.Color, clRed);
    EXPECT_EQ(fromRed.Style, PenStyle::Dot);
    EXPECT_EQ(fromRed.Width, 3);
}

TEST(ComponentStream, PropertyTableRefusesWhatItCannotTake) {
    Pen pen;
    // The four refusals are an unknown property name, an unknown enumeration identifier, a string
    // where a number belongs, and 2^40, a valid stream integer that is too large for 32 bits.
    EXPECT_THROW(Pen::properties().read(pen, {{"Colour", ComponentValue::fromInteger(1)}}),
                 ComponentPropertyError);
    EXPECT_THROW(Pen::properties().read(pen, {{"Style", ComponentValue::fromIdent("psWavy")}}),
                 ComponentPropertyError);
    EXPECT_THROW(Pen::properties().read(pen, {{"Width", ComponentValue::fromString("3")}}),
                 ComponentPropertyError);
    EXPECT_THROW(Pen::properties().read(pen, {{"Width", ComponentValue::fromInteger(1LL << 40)}}),
                 ComponentPropertyError);
    // Colours: integers and identifiers, matched without regard to case.
    Pen::properties().read(pen, {{"Color", ComponentValue::fromInteger(0x123456)}});
    EXPECT_EQ(pen.Color, 0x123456);
    Pen::properties().read(pen, {{"Color", ComponentValue::fromIdent("CLBLUE")}});
    EXPECT_EQ(pen.Color, clBlue);
}

TEST(ComponentStream, FontIsStoredLikeThePlatformFont) {
    Font f;
    f.Name = "Arial";
    f.Style = fsBold | fsUnderline;
    const QList<ComponentProperty> props = Font::properties().write(f, nullptr);
    // Unlike the pen, the font writes Charset, Color and Height even though they were left at
    // their initial values.
    const QList<ComponentProperty> expected{{"Charset", ComponentValue::fromIdent("DEFAULT_CHARSET")},
                                            {"Color", ComponentValue::fromIdent("clWindowText")},
                                            {"Height", ComponentValue::fromInteger(-11)},
                                            {"Name", ComponentValue::fromString("Arial")},
                                            {"Style", ComponentValue::fromSet({"fsBold", "fsUnderline"})}};
    EXPECT_EQ(props, expected);
    Font back;
    // The italic style set beforehand must vanish: reading a set replaces the old one and does not
    // add to it.
    back.Style = fsItalic;
    Font::properties().read(back, props);
    EXPECT_EQ(back, f);
    // Follows from the height of -11: at 96 dots per inch, 11 * 72 / 96 = 8.25, which gives 8
    // points.
    EXPECT_EQ(f.size(), 8);
}

namespace {
// The least a concrete component needs here: the inherited constructors, which take an optional
// owner, and a class name.
struct Named : Component {
    using Component::Component;
    QByteArray className() const override { return "TNamed"; }
};
} // namespace

TEST(ComponentStream, ComponentNamesAreUniqueWithinTheirOwner) {
    Named owner;
    auto a = std::make_unique<Named>(&owner);
    auto b = std::make_unique<Named>(&owner);
    a->setName("PNL1");
    // Names clash without regard to case, and the two calls after this one show that a name may
    // not start with a digit or contain a space.
    EXPECT_THROW(b->setName("pnl1"), ComponentNameError);
    EXPECT_THROW(b->setName("1PNL"), ComponentNameError);
    EXPECT_THROW(b->setName("P N"), ComponentNameError);
    b->setName("PNL2");
    EXPECT_EQ(owner.findComponent("pnl2"), b.get());
    // Destroying a component takes it off its owner's list and frees its name, which is why b can
    // become "PNL1" below.
    a.reset();
    EXPECT_EQ(owner.components().size(), 1);
    b->setName("PNL1");
    // The scope may end first; the component stays valid and detached.
    auto scope = std::make_unique<Named>();
    // This component lives on the stack, so its owner must let go of it and not delete it.
    Named c(scope.get());
    scope.reset();
    EXPECT_EQ(c.owner(), nullptr);
}

TEST(ComponentStream, DamagedStreamsNeverCrash) {
    // Every truncation and many byte flips of a real stream either read or fail with the error.
    ComponentNode node;
    node.className = "TPXCPanel";
    node.name = "P";
    node.properties = {
        {"Font.Style", ComponentValue::fromSet({"fsBold"})},
        {"Data", ComponentValue::fromBinary("abc")},
        {"Items",
         ComponentValue::fromCollection({CollectionItem{1, {{"X", ComponentValue::fromInteger(300)}}}})},
        {"L", ComponentValue::fromList({ComponentValue::fromString("s"), ComponentValue::fromExtended(2)})}};
    const QByteArray good = ComponentWriter::toBytes(node);
    // Without a good round trip first, the failures counted below would say nothing about the
    // damage.
    ASSERT_EQ(ComponentReader::fromBytes(good), node);
    int failures = 0;
    for (int n = 0; n < good.size(); ++n) {
        try {
            ComponentReader::fromBytes(good.left(n));
        } catch (const ComponentStreamError&) {
            ++failures;
        }
    }
    // Every shorter prefix has to fail, the empty one included, since the last byte is an end
    // marker the reader needs. One that was quietly accepted would lower the count.
    EXPECT_EQ(failures, good.size());
    // The fixed seed gives the same damage on every run, so a failing round can be repeated. The
    // unsigned arithmetic wraps at 2^32 by definition.
    quint32 seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The whole seed picks the position and its bits 16 to 23 the new byte. Positions may
            // coincide, so a round changes at most three bytes.
            bad[int(seed % quint32(bad.size()))] = char(seed >> 16);
        }
        // Both outcomes are accepted, as an overwritten byte may still leave a readable stream;
        // another exception type or a crash fails the test.
        try {
            ComponentReader::fromBytes(bad);
        } catch (const ComponentStreamError&) {
        }
    }
}
