/*
 * Registers a view class of the test's own and takes it through the life of a report object:
 * creation by class name, storage as XML, copying, and look-up of the editors made for its class.
 * The registries are shared by the whole program, so what a test adds it must also take out, or
 * later tests would see it. BlobView declares Q_OBJECT in a source file, which is why the
 * generated moc file is included at the end.
 */
#include "platform/report/model/Band.h"
#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/view/InPlaceEditor.h"
#include "platform/report/view/InPlaceEditorRegistry.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/model/TemplateStream.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// An object of the program's own kind, as the chart is: a view with a named binary property.
class BlobView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(int Version READ version WRITE setVersion)
public:
    using ReportView::ReportView;
    // Version is a declared Qt property, so it is stored and assigned without any code in this
    // class.
    int version() const { return m_version; }
    void setVersion(int v) { m_version = v; }
    QString GetDescription() const override { return "BLOB_VIEW"; }
    // Names the properties stored through the two methods below instead of as ordinary attributes.
    QStringList binaryPropertyNames() const override { return {"Chart"}; }
    // Puts the mark "TPF0" before the payload; readBinaryProperty demands the same mark and strips
    // its 4 bytes, so the two must change together.
    QByteArray writeBinaryProperty(const QString& name) const override {
        return name == "Chart" ? QByteArray("TPF0") + payload : QByteArray();
    }
    // Throwing here makes the whole load fail, and the message reaches whoever called it.
    void readBinaryProperty(const QString& name, const QByteArray& data) override {
        if (name != "Chart" || !data.startsWith("TPF0"))
            throw ReportError("bad chart stream");
        payload = data.mid(4);
    }
    void BeforeStartReport() override { ++starts; }
    QByteArray payload;
    int starts = 0;

private:
    int m_version = 0;
};

class Readout : public InPlaceEditor {
public:
    using InPlaceEditor::InPlaceEditor;
    // A left click flips the state; Refresh is set for any button, asking for a redraw.
    bool DoMouseUp(int, int, Qt::MouseButton button, Qt::KeyboardModifiers, ReportEventParams& p) override {
        if (button == Qt::LeftButton)
            on = !on;
        p.Refresh = true;
        return false;
    }
    bool on = false;
};

class BlobEditor : public ComponentEditor {
public:
    using ComponentEditor::ComponentEditor;
    bool HasEditor() const override { return true; }
    bool Edit() override {
        // The cast is unchecked, so this editor may be registered for BlobView alone.
        static_cast<BlobView*>(Component())->payload = "edited";
        return true;
    }
};

// Keeps the class registered for the lifetime of the object. Declare it before any Report in the
// same scope, so that the reports are destroyed while the class is still known.
struct RegisterBlob {
    RegisterBlob() {
        ObjectClassInfo i;
        i.className = "BlobView";
        // New objects are named after this base and a number, as in Blob1.
        i.baseName = "Blob";
        i.hint = "Blob VNK";
        i.factory = [] { return new BlobView(); };
        objectRegistry().registerClass(i);
    }
    ~RegisterBlob() { objectRegistry().unregisterClass("BlobView"); }
};

} // namespace

TEST(Registry, ProgramClassesStoreTheirBinaryPropertiesAsHex) {
    RegisterBlob reg;
    const ObjectClassInfo* info = objectRegistry().find("BlobView");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->hint, "Blob VNK");
    Report r;
    auto* band = r.createObject("MasterData", r.addReportPage());
    auto* blob = qobject_cast<BlobView*>(r.createObject("BlobView", band));
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->name(), "Blob1");
    EXPECT_EQ(blob->GetDescription(), "BLOB_VIEW");
    // The length is given because the first byte is zero; without it the array would end up empty.
    blob->payload = QByteArray("\x00\xff\x10", 3);
    blob->setVersion(1);
    const QByteArray xml = r.saveToXml();
    // The first four bytes are the mark, T P F 0 as 54 50 46 30, followed by the payload bytes.
    EXPECT_TRUE(xml.contains("<Binary Property=\"Chart\">54504630"
                             "00FF10</Binary>"))
        << xml.constData();
    Report copy;
    copy.loadFromXml(xml);
    auto* b2 = qobject_cast<BlobView*>(copy.FindObject("Blob1"));
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->payload, QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(b2->version(), 1);
    EXPECT_EQ(copy.saveToXml(), xml);

    // One object saved alone (a chart template) and read back into another report.
    const QByteArray one = TemplateStream::writeComponent(*blob);
    Report other;
    auto* otherBand = other.createObject("Header", other.addReportPage());
    auto* b3 = qobject_cast<BlobView*>(TemplateStream::readComponent(one, otherBand, true));
    ASSERT_TRUE(b3);
    EXPECT_EQ(b3->payload, blob->payload);
    // The component copy (AssignAll of the chart editor) takes properties and binary properties.
    auto* work = qobject_cast<BlobView*>(other.createObject("BlobView", otherBand));
    // Assign copies the content but not the name, which has to stay unique in the report.
    work->Assign(*blob);
    EXPECT_EQ(work->payload, blob->payload);
    EXPECT_EQ(work->version(), 1);
    EXPECT_NE(work->name(), blob->name());
    // A band is of another class, so nothing can be assigned from it.
    EXPECT_THROW(work->Assign(*otherBand), ReportError);
    // A deep copy keeps names and content.
    std::unique_ptr<ReportComponent> tree(band->cloneTree());
    // The copy is owned by the pointer here and not by the report, so its repeated names clash
    // with nothing.
    EXPECT_EQ(tree->childComponents().size(), 1);
    EXPECT_EQ(qobject_cast<BlobView*>(tree->childComponents().first())->payload, blob->payload);

    // A broken binary property fails the load with the object's message.
    QByteArray broken = xml;
    // Replaces mark and payload with two zero bytes. The XML stays well formed, and the failure
    // comes from readBinaryProperty, which misses the mark.
    broken.replace("5450463000FF10", "0000");
    try {
        copy.loadFromXml(broken);
        // Reached only if the load did not throw.
        ADD_FAILURE() << "accepted";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("bad chart stream")) << e.what();
    }
}

TEST(Registry, WithoutItsClassATemplateFailsToLoad) {
    QByteArray xml;
    {
        // Ends with this block, so the XML is written while the class is known and loaded once it
        // is not.
        RegisterBlob reg;
        Report r;
        r.createObject("BlobView", r.createObject("MasterData", r.addReportPage()));
        xml = r.saveToXml();
    }
    Report r;
    EXPECT_THROW(r.loadFromXml(xml), ReportError);
    // After the failed load the report has one page, as a new one does, and no half-loaded page.
    EXPECT_EQ(r.pageCount(), 1);
}

TEST(Registry, InPlaceEditorsByClassAndVisibility) {
    RegisterBlob reg;
    InPlaceEditorRegistry& eds = inPlaceEditorRegistry();
    // Registered for the preview only, so the designer gets no editor for the same object.
    eds.registerEditor(
        "BlobView", [](ReportView* v) { return std::make_unique<Readout>(v); },
        InPlaceEditorRegistry::Preview);
    Report r;
    auto* blob = qobject_cast<ReportView*>(
        r.createObject("BlobView", r.createObject("MasterData", r.addReportPage())));
    EXPECT_TRUE(eds.createEditors(blob, InPlaceEditorRegistry::Designer).empty());
    auto editors = eds.createEditors(blob, InPlaceEditorRegistry::Preview);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->component(), blob);
    ReportEventParams params;
    editors[0]->DoMouseUp(1, 1, Qt::LeftButton, {}, params);
    EXPECT_TRUE(params.Refresh);
    EXPECT_TRUE(static_cast<Readout*>(editors[0].get())->on);
    // The registration outlives the test unless removed, unlike the class, which RegisterBlob
    // takes out.
    eds.unregisterEditors("BlobView");
    EXPECT_TRUE(eds.createEditors(blob, InPlaceEditorRegistry::Preview).empty());
}

TEST(Registry, ComponentEditorsByClass) {
    RegisterBlob reg;
    ComponentEditorRegistry& eds = componentEditorRegistry();
    eds.registerEditor("BlobView",
                       [](ReportComponent* c, QWidget* d) { return std::make_unique<BlobEditor>(c, d); });
    Report r;
    auto* band = r.createObject("MasterData", r.addReportPage());
    auto* blob = qobject_cast<BlobView*>(r.createObject("BlobView", band));
    EXPECT_TRUE(eds.hasEditor("BlobView"));
    // No editor is registered for the band's class, which gives null and not an error.
    EXPECT_EQ(eds.create(band, nullptr), nullptr);
    auto ed = eds.create(blob, nullptr);
    ASSERT_TRUE(ed);
    EXPECT_TRUE(ed->HasEditor());
    EXPECT_TRUE(ed->Edit());
    // The editor worked on the object itself, not on a copy.
    EXPECT_EQ(blob->payload, "edited");
    eds.unregisterEditor("BlobView");
    EXPECT_FALSE(eds.hasEditor("BlobView"));
}

TEST(Registry, TheEngineClassesAreThere) {
    for (const char* cls :
         {"DataPage", "ReportPage", "DialogPage", "Memo", "Line", "Shape", "Picture", "Rich",
          "SqliteDatabase", "SqliteQuery", "DBXDatabase", "DBXQuery", "MasterData", "GroupHeader"}) {
        // Created outside any report, so the test has to delete each object.
        std::unique_ptr<ReportComponent> c(objectRegistry().create(cls));
        ASSERT_TRUE(c) << cls;
        EXPECT_EQ(c->className(), cls);
    }
    // The registry returns null for an unknown class, where Report::createObject throws.
    EXPECT_EQ(objectRegistry().create("Nothing"), nullptr);
}

#include "RegistryTest.moc"
