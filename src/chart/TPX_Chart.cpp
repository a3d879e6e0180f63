/*
 * Sets up a chart with default axes, series and test styles, records its drawing in a cached
 * metafile, evaluates its formulas, and converts it to and from a stored component. toNode writes
 * simple properties directly and packs the series, the panels, the two fixed panels and the legend
 * into one binary block each; readNode applies the properties in the order they come and gives
 * each block to its Read method. Assign takes the same way through bytes, so what is not stored is
 * not copied. The cached drawing is keyed by size, scale, printing and resolution alone, so after
 * any other change it has to be dropped with InvalidateCache.
 */
#include "chart/TPX_Chart.h"

#include "chart/ChartStreams.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/script/ScriptEngine.h"
#include "platform/stream/LittleEndian.h"

#include <QBuffer>
#include <cmath>
#include <limits>

using platform::ComponentNode;
using platform::ComponentProperty;
using platform::ComponentValue;

namespace {

// The control's stored properties that the chart keeps without using them, in stored order
// relative to the ones it knows: those before Left, those between Height and Margins, and those
// after Margins.
const QList<QByteArray> kControlBeforeLeft{"AlignWithMargins"};
const QList<QByteArray> kControlAfterHeight{"Cursor", "HelpType", "HelpKeyword", "HelpContext"};
const QList<QByteArray> kControlAfterMargins{"CustomHint", "ParentCustomHint"};

// The constructor adds one test style per row, in this order. The order matters because clusters
// take their style by position: with these five rows cluster 5 gets row 5 mod 5 = 0 again, the
// circle.
const struct {
    TDotShape shape;
    platform::TColor color;
} kTestStyles[] = {
    {DS_Circle, 0x000000},    {DS_Diamond, 0x0000FF}, {DS_Square, 0xFF0000},
    {DS_hourglass, 0x008000}, {DS_X, 0xFF00FF},
};

// Lets body write into memory and returns the bytes, which become the value of one binary
// property.
QByteArray writeBlock(const std::function<void(QIODevice&)>& body) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    body(out);
    return bytes;
}

// Runs the reader over the block; a short or malformed block becomes a ComponentStreamError.
void readBlock(const QByteArray& block, const char* what, const std::function<void(QIODevice&)>& body) {
    // QBuffer wants a pointer to a non-const array. The copy shares its data with block, so it
    // costs little.
    QByteArray copy = block;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    try {
        body(in);
    } catch (const platform::ComponentStreamError&) {
        // Passed on as it is; only plain read errors get the block's name put in front.
        throw;
    } catch (const platform::StreamReadError& e) {
        throw platform::ComponentStreamError(std::string(what) + ": " + e.what());
    }
}

// Checks a stored count against the bytes that are left before anything is built from it, so a
// damaged count cannot start a huge loop. With 20 bytes left and at least 8 per item, 20 / 8 = 2,
// so a count of 3 is refused.
qint32 readCount(QIODevice& in, qint64 minBytesPerItem, const char* what) {
    const qint32 n = platform::readInt32(in);
    if (n < 0 || n > platform::bytesLeft(in) / minBytesPerItem)
        throw platform::ComponentStreamError(std::string("Invalid count in ") + what);
    return n;
}

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4. NaN and infinity give 0, and the clamp
// keeps the cast to int within range, where it is defined.
int roundHalfEven(double v) {
    const double r = std::nearbyint(v);
    if (!std::isfinite(r))
        return 0;
    return int(
        std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

// a * b / c with a 64-bit product, which two 32-bit factors cannot overflow. A zero divisor and a
// quotient outside 32 bits both give -1, which a caller cannot tell from a true result of -1.
qint32 MulDiv(qint32 a, qint32 b, qint32 c) {
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * qint64(b);
    // Half away from zero, as the Windows function rounds.
    const bool negative = (p < 0) != (c < 0);
    const qint64 ap = p < 0 ? -p : p;
    // Widened before the sign is changed, because the smallest qint32 has no positive counterpart
    // in 32 bits.
    const qint64 ac = c < 0 ? -qint64(c) : qint64(c);
    // Half the divisor is added to the magnitude, since integer division cuts towards zero: 7 * 1
    // / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4 once the sign is put back.
    qint64 q = (ap + ac / 2) / ac;
    if (negative)
        q = -q;
    if (q > std::numeric_limits<qint32>::max() || q < std::numeric_limits<qint32>::min())
        return -1;
    return qint32(q);
}

TPX_Chart::TPX_Chart(platform::Component* aOwner)
    : TChartOwner(aOwner), ExternalPanel(this), InternalPanel(this), Legend(this) {
    Version = 0;
    Axeslist.Add(AK_Left);
    Axeslist.Add(AK_Bottom);
    Margins.Left = 15;
    Margins.Top = 5;
    Margins.Right = 15;
    Margins.Bottom = 10;
    Series.Add(std::make_unique<TLineSeries>(this));
    ExternalPanel.setName(QStringLiteral("ExTPnl"));
    InternalPanel.setName(QStringLiteral("IntPnl"));
    for (const auto& s : kTestStyles) {
        TPXC_TestFormat& f = TestStyles.Add();
        f.Shape = s.shape;
        f.Pen.Color = s.color;
        // Drawing takes the line thickness from Dimension, not from Width.
        f.Pen.Dimension = 2.0f;
    }
}

TPX_Chart::~TPX_Chart() {
    // The lists are emptied here, while all members and the base class are still alive, because
    // the series and panels were created with this chart as their owner.
    Series.Clear();
    Panels.Clear();
    Axeslist.Clear();
    TestStyles.Clear();
}

void TPX_Chart::Assign(const TPX_Chart& source) {
    if (&source == this)
        return;
    // The name is part of the bytes, so this chart also takes over the source's name, and the call
    // throws if setName refuses it.
    LoadFromBytes(source.SaveToBytes());
}

void TPX_Chart::InvalidateCache() {
    // The empty metafile is what makes CreateMetafile record again; the key is reset along with it
    // so that the two stay a pair.
    cache_ = platform::Metafile();
    cacheKey_ = CacheKey();
}

platform::Metafile TPX_Chart::CreateMetafile(int refDpiX, int refDpiY, const TRect& Rc) {
    // The recorded frame is at least 1 by 1 even for an empty Rc, while DrawChart still gets Rc
    // itself.
    const int w = std::max(1, Rc.Width());
    const int h = std::max(1, Rc.Height());
    // Replaced before the key is built, so a resolution of 0 and one of 96 share the same cached
    // drawing.
    if (refDpiX <= 0)
        refDpiX = 96;
    if (refDpiY <= 0)
        refDpiY = 96;
    const CacheKey key{Rc.Width(), Rc.Height(), ScaleX, ScaleY, Isprinting, refDpiX, refDpiY};
    if (!cache_.isEmpty() && key == cacheKey_)
        return cache_;
    platform::Metafile mf = platform::Metafile::record(
        QSize(w, h), refDpiX, refDpiY, [this, &Rc](platform::Canvas& cv) { DrawChart(cv, Rc); });
    // Stored only once recording has finished: if DrawChart throws, the earlier drawing and its
    // key stay together.
    cache_ = mf;
    cacheKey_ = key;
    return mf;
}

// aKind is a set of bits, so one call can count several kinds, such as left and right axes
// together.
int TPX_Chart::CountAxeKind(TaxeTypeSet aKind) const {
    int n = 0;
    for (int i = 0; i < Axeslist.Count(); ++i)
        if (aKind & axeKindBit(Axeslist.GetAxes(i)->Kind))
            ++n;
    return n;
}

void TPX_Chart::Change_font(platform::Canvas& ACanvas, const platform::Font& AFont) const {
    // Works on a copy, so the caller's font keeps its unscaled size for the next call.
    platform::Font f = AFont;
    const int size = AFont.size();
    if (Isprinting) {
        const int dpi = ACanvas.verticalResolution() > 0 ? ACanvas.verticalResolution() : 96;
        // Points to device pixels, 72 points to the inch: size 10 at 600 dpi and PrintScale 1 is
        // 83.33, so Height becomes -83. A negative Height means the character height, without the
        // internal leading.
        f.Height = -roundHalfEven(size * double(dpi) * PrintScale / 72.0);
    } else {
        // On screen the base is always 96 dpi and ScaleY carries the zoom: size 10 gives -13 at
        // scale 1 and -20 at scale 1.5.
        f.Height = -roundHalfEven(size * ScaleY * 96.0 / 72.0);
    }
    f.PixelsPerInch = 96;
    ACanvas.setFont(f);
}

QVariant TPX_Chart::CalcVariant(const QString& Exp) const {
    // The engine is created for the first formula and kept for the later ones.
    if (!script_)
        // The library alone: no host routine (dialogs, files) is reachable from a chart formula.
        const_cast<TPX_Chart*>(this)->script_ = std::make_unique<platform::ScriptEngine>(nullptr, false);
    // An exception from the evaluation passes through to the caller; Calc is the variant that
    // turns it into no value. A result that is neither number nor string comes back as an invalid
    // QVariant.
    const platform::ScriptValue v = script_->evaluate(Exp);
    if (v.isNumber())
        return v.toDouble();
    if (v.isString())
        return v.toString();
    return QVariant();
}

std::optional<double> TPX_Chart::Calc(const QString& Exp) const {
    try {
        const QVariant v = CalcVariant(Exp);
        // Text does not count as a number even if it looks like one: a formula that yields the
        // string "12" gives nothing here.
        if (v.typeId() != QMetaType::Double)
            return std::nullopt;
        const double d = v.toDouble();
        // Infinity and NaN are dropped too, so callers get either a finite number or nothing.
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QObject* TPX_Chart::FindReportDataSet(const QString& name) const {
    if (!Report || name.isEmpty())
        return nullptr;
    return Report->GetDataset(name);
}

QObject* TPX_Chart::FindReportDataBand(const QString& name) const {
    if (!Report || name.isEmpty())
        return nullptr;
    // The cast gives nullptr when the object found under this name is not a band.
    return qobject_cast<platform::Band*>(Report->FindObject(name));
}

// ---- storage

ComponentNode TPX_Chart::toNode() const {
    ComponentNode node;
    node.className = className();
    node.name = name().toUtf8();
    auto& out = node.properties;
    // Puts the kept control properties back in the order of the given list, not in the order they
    // were read, so each returns to its place among the known ones.
    auto kept = [this, &out](const QList<QByteArray>& names) {
        for (const QByteArray& n : names)
            for (const ComponentProperty& p : keptControl_)
                if (p.name == n)
                    out.append(p);
    };
    if (tag() != 0)
        out.append({"Tag", ComponentValue::fromInteger(tag())});
    kept(kControlBeforeLeft);
    out.append({"Left", ComponentValue::fromInteger(TChartOwner::Left)});
    out.append({"Top", ComponentValue::fromInteger(Top)});
    out.append({"Width", ComponentValue::fromInteger(Width)});
    out.append({"Height", ComponentValue::fromInteger(Height)});
    kept(kControlAfterHeight);
    if (!Hint.isEmpty())
        out.append({"Hint", ComponentValue::fromString(Hint)});
    // The prefix is 8 characters long, which is what readNode cuts off with mid(8); the two must
    // change together.
    TRectZone::properties().write(Margins, nullptr, "Margins.", out);
    kept(kControlAfterMargins);
    if (!TestFileList.isEmpty()) {
        QList<ComponentValue> lines;
        for (const QString& s : TestFileList)
            lines.append(ComponentValue::fromString(s));
        out.append({"TestFileList.Strings", ComponentValue::fromList(lines)});
    }
    // Axes and test styles are written ahead of the blocks. As readNode follows the stored order,
    // they are in place by the time the series are read.
    out.append({"Axeslist", Axeslist.toValue()});
    out.append({"TestStyles", TestStyles.toValue()});
    out.append({"AutoCompar", ComponentValue::fromBool(AutoCompar)});
    out.append({"Automatic_Axes_Position", ComponentValue::fromBool(Automatic_Axes_Position)});
    out.append({"Version", ComponentValue::fromInteger(Version)});
    // Written even without series; the block then holds just a count of 0.
    out.append({"SeriesList", ComponentValue::fromBinary(SeriesListBlock())});
    if (Panels.Count() > 0)
        out.append({"PanelList", ComponentValue::fromBinary(PanelListBlock())});
    out.append({"ChartPanels", ComponentValue::fromBinary(ChartPanelsBlock())});
    out.append({"ChartLegend", ComponentValue::fromBinary(ChartLegendBlock())});
    return node;
}

void TPX_Chart::readNode(const ComponentNode& node) {
    using Table = platform::PropertyTable<TPX_Chart>;
    // Done before anything changes, so that a read that fails halfway cannot leave the old drawing
    // standing for a partly changed chart.
    InvalidateCache();
    try {
        setName(QString::fromUtf8(node.name));
    } catch (const platform::ComponentNameError& e) {
        throw platform::ComponentStreamError(e.what());
    }
    bool seenSeries = false;
    bool seenPanels = false;
    // The loop below appends to both lists, so without this a chart that is read twice would hold
    // the entries of both reads.
    TestFileList.clear();
    keptControl_.clear();
    auto integer = [](const ComponentProperty& p, qint64 lo, qint64 hi) {
        return Table::toInteger(p.name, p.value, lo, hi);
    };
    auto binary = [](const ComponentProperty& p) {
        if (p.value.type != platform::ValueType::Binary)
            throw platform::ComponentPropertyError("Invalid property value of " + p.name.toStdString());
        return p.value.bytes;
    };
    constexpr qint64 i32min = std::numeric_limits<qint32>::min(), i32max = std::numeric_limits<qint32>::max();
    // Each property takes effect at once: when a later one throws, the earlier ones stay applied.
    // A name that no branch knows is an error, not skipped.
    for (const ComponentProperty& p : node.properties) {
        const QByteArray& n = p.name;
        if (n == "Tag")
            setTag(integer(p, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
        else if (n == "Left")
            TChartOwner::Left = qint32(integer(p, i32min, i32max));
        else if (n == "Top")
            Top = qint32(integer(p, i32min, i32max));
        else if (n == "Width")
            Width = qint32(integer(p, i32min, i32max));
        else if (n == "Height")
            Height = qint32(integer(p, i32min, i32max));
        else if (n == "Hint")
            Hint = Table::toString(n, p.value);
        else if (n.startsWith("Margins."))
            TRectZone::properties().readOne(Margins, n.mid(8), p.value);
        else if (kControlBeforeLeft.contains(n) || kControlAfterHeight.contains(n) ||
                 kControlAfterMargins.contains(n))
            keptControl_.append(p);
        else if (n == "TestFileList.Strings") {
            if (p.value.type != platform::ValueType::List)
                throw platform::ComponentPropertyError("Invalid property value of " + n.toStdString());
            for (const ComponentValue& v : p.value.list)
                TestFileList << Table::toString(n, v);
        } else if (n == "Axeslist")
            Axeslist.fromValue(p.value);
        else if (n == "Legend") {
            // A reference to the legend component; the legend itself is in "ChartLegend".
        } else if (n == "TestStyles")
            TestStyles.fromValue(p.value);
        else if (n == "AutoCompar")
            AutoCompar = Table::toBool(n, p.value);
        else if (n == "Automatic_Axes_Position")
            Automatic_Axes_Position = Table::toBool(n, p.value);
        else if (n == "Version")
            Version = qint32(integer(p, i32min, i32max));
        else if (n == "SeriesList") {
            ReadSeriesList(binary(p));
            seenSeries = true;
        } else if (n == "PanelList") {
            ReadPanelList(binary(p));
            seenPanels = true;
        } else if (n == "ChartPanels")
            ReadChartPanels(binary(p));
        else if (n == "ChartLegend")
            ReadChartLegend(binary(p));
        else
            throw platform::ComponentPropertyError("Property " + n.toStdString() + " does not exist");
    }
    // Only charts without series (or panels) ever left these blocks out.
    if (!seenSeries)
        Series.Clear();
    if (!seenPanels)
        Panels.Clear();
}

void TPX_Chart::WriteComponent(QIODevice& stream) const {
    platform::ComponentWriter::write(stream, toNode());
}

void TPX_Chart::ReadComponent(QIODevice& stream) {
    // The outer component is parsed completely before readNode starts, so a stream rejected at
    // that stage leaves the chart as it was. The binary blocks are parsed only later, when other
    // properties may already have changed.
    readNode(platform::ComponentReader::read(stream));
}

QByteArray TPX_Chart::SaveToBytes() const {
    return platform::ComponentWriter::toBytes(toNode());
}

void TPX_Chart::LoadFromBytes(const QByteArray& bytes) {
    readNode(platform::ComponentReader::fromBytes(bytes));
}

QByteArray TPX_Chart::SeriesListBlock() const {
    return writeBlock([this](QIODevice& out) {
        // The layout is a 32-bit count, then for each series its class name and its component.
        // ReadSeriesList has to take them in the same order, including the name it does not use.
        platform::writeInt32(out, Series.Count());
        for (int i = 0; i < Series.Count(); ++i) {
            const TCustomSeries* s = Series.GetItem(i);
            WriteStreamString(out, QString::fromLatin1(s->className()));
            s->WriteComponent(out);
        }
    });
}

void TPX_Chart::ReadSeriesList(const QByteArray& block) {
    readBlock(block, "SeriesList", [this](QIODevice& in) {
        // An entry holds at least its name's length and a component signature.
        const qint32 n = readCount(in, 8, "SeriesList");
        // Comes after the count check, so a refused count leaves the present series alone.
        Series.Clear();
        for (qint32 i = 0; i < n; ++i) {
            ReadStreamString(in); // the stored class: every series is read as a line series
            auto s = std::make_unique<TLineSeries>(this);
            // Taken before the move, which empties s; the series itself stays at the same address.
            // It is read while already in the list, so if reading throws, the list keeps it partly
            // filled.
            TLineSeries* raw = s.get();
            Series.Add(std::move(s));
            // An empty title is not stored: the one the list gives a new series must not stand in.
            raw->Title.clear();
            raw->ReadComponent(in);
        }
    });
}

QByteArray TPX_Chart::PanelListBlock() const {
    return writeBlock([this](QIODevice& out) {
        // No class name goes in front of a panel, unlike a series, because ReadPanelList creates
        // every entry as a TPXCPanel.
        platform::writeInt32(out, Panels.Count());
        for (int i = 0; i < Panels.Count(); ++i)
            Panels.GetItem(i)->WriteComponent(out);
    });
}

void TPX_Chart::ReadPanelList(const QByteArray& block) {
    readBlock(block, "PanelList", [this](QIODevice& in) {
        // An entry needs at least 4 bytes here, not 8, since it starts directly with the
        // component's signature.
        const qint32 n = readCount(in, 4, "PanelList");
        Panels.Clear();
        for (qint32 i = 0; i < n; ++i) {
            auto p = std::make_unique<TPXCPanel>(this);
            TPXCPanel* raw = p.get();
            Panels.Add(std::move(p));
            raw->ReadComponent(in);
        }
    });
}

QByteArray TPX_Chart::ChartPanelsBlock() const {
    return writeBlock([this](QIODevice& out) {
        // The two components follow each other with no count or label, so their order alone tells
        // which is which; ReadChartPanels relies on it.
        ExternalPanel.WriteComponent(out);
        InternalPanel.WriteComponent(out);
    });
}

void TPX_Chart::ReadChartPanels(const QByteArray& block) {
    readBlock(block, "ChartPanels", [this](QIODevice& in) {
        // Both panels are members and are read in place, so pointers to them stay valid, unlike
        // those to the entries of Panels. If the second one fails to read, the first has already
        // changed.
        ExternalPanel.ReadComponent(in);
        InternalPanel.ReadComponent(in);
    });
}

QByteArray TPX_Chart::ChartLegendBlock() const {
    return writeBlock([this](QIODevice& out) { Legend.WriteComponent(out); });
}

void TPX_Chart::ReadChartLegend(const QByteArray& block) {
    // Read in place as well, into the one legend that lives as long as the chart.
    readBlock(block, "ChartLegend", [this](QIODevice& in) { Legend.ReadComponent(in); });
}
