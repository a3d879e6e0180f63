// Script events, the report script, variables, host functions, the step budget, re-entry and the
// hooks that custom objects use.
#include "EngineFixture.h"

#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/ReportView.h"
#include "support/TestUi.h"

using namespace platform;

namespace {

// A custom object in the manner of the chart: it fills itself in GetData from the report's Calc
// and listens to the bands through the notification list.
class SamplingView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(QString Sampled READ sampled WRITE setSampled)
public:
    using ReportView::ReportView;
    QString sampled() const { return m_sampled; }
    void setSampled(const QString& v) { m_sampled = v; }

    void BeforeStartReport() override {
        ++starts;
        notified = 0;
        if (ReportEngine* e = ReportEngine::engineOf(GetReport()))
            e->addNotification(this);
    }
    void GetData() override {
        ++reads;
        m_sampled = GetReport()->Calc("Test_Info.\"Targa\"").toString();
    }
    bool sizeDependsOnData() const override { return !fixedSize; }
    void OnNotify(ReportComponent* sender) override {
        if (qobject_cast<Band*>(sender))
            ++notified;
    }

    static inline int starts = 0;
    static inline int notified = 0;
    static inline int reads = 0;
    static inline bool fixedSize = false;

private:
    QString m_sampled;
};

void registerSampler() {
    ObjectClassInfo i;
    i.className = "TestSampler";
    i.baseName = "Sampler";
    i.factory = [] { return new SamplingView(); };
    objectRegistry().registerClass(i);
}

// What the printed samplers of the first page hold.
QStringList sampledOnFirstPage(const ReportEngine& engine) {
    const PreparedReport& p = engine.preparedReport();
    QStringList sampled;
    for (const PreparedObject& o : p.page(0).objects)
        if (auto* s = qobject_cast<SamplingView*>(p.viewOf(o)))
            sampled << s->sampled();
    return sampled;
}

} // namespace

TEST_F(EngineFixture, EventsAndTheReportScriptChangeWhatPrintsButNotTheTemplate) {
    report.setScript(
        "var n: Integer;\n"
        "procedure RowBefore(Sender: TObject);\n"
        "begin\n"
        "  n := n + 1;\n"
        "  if <Test_Info.\"TAR_File_Index\"> = '1' then Memo2.Text := 'second [Test_Info.\"Targa\"]';\n"
        "  Memo3.Visible := n <> 11;\n"
        "end;\n"
        "procedure TitleAfterData(Sender: TObject);\n"
        "begin\n"
        "  Memo1.Text := Memo1.Text + ' ' + IntToStr(n);\n"
        "end;\n"
        "begin\n"
        "  n := 10;\n"
        "end.");
    report.setVariables({"Greeting='Hello ' + <Test_Info.\"Operator\">", "Empty="});
    Band* title = band("ReportTitle", 20);
    MemoView* m1 = memo(title, "[Greeting]");
    m1->setOnAfterData("TitleAfterData");
    Band* rows = band("MasterData", 20, "Test_Info");
    rows->setOnBeforePrint("RowBefore");
    MemoView* m2 = memo(rows, "first [Test_Info.\"Targa\"]");
    memo(rows, "n=[n]", 220, 60);

    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    // After data of the title: the text as evaluated, with n as the main block left it.
    EXPECT_EQ(allTexts(engine), (QStringList{"Hello Rossi 10", "first AB123", "second CD456", "n=12"}));
    EXPECT_EQ(m2->text(), "first [Test_Info.\"Targa\"]");
    EXPECT_EQ(m1->text(), "[Greeting]");
    EXPECT_TRUE(report.FindObject("Memo3")->property("Visible").toBool());

    // A handler that the script does not have is an error of the preparation.
    rows->setOnAfterPrint("Missing");
    report.setSilentMode(true);
    EXPECT_FALSE(engine.PrepareReport());
    EXPECT_TRUE(engine.lastError().contains("Missing"));
}

TEST_F(EngineFixture, HostFunctionsReachTheUserFunctionHandlerAndPreparationDoesNotReenter) {
    report.AddFunction("Procedure UpdateReport");
    report.AddFunction("function Twice(X: Integer): Integer");
    ReportEngine engine(&report);
    QStringList calls;
    bool nested = true;
    report.setUserFunctionHandler([&](const QString& name, const QVariantList& args) -> QVariant {
        calls << name;
        if (name == "UPDATEREPORT") {
            // As a modal dialog of a script would: a second preparation must not start.
            EXPECT_TRUE(engine.isRunning());
            nested = engine.PrepareReport();
            return {};
        }
        return args.value(0).toInt() * 2;
    });
    report.setScript("procedure Go(Sender: TObject); begin UpdateReport; end;");
    Band* title = band("ReportTitle", 20);
    title->setOnBeforePrint("Go");
    memo(title, "[Twice(21)]");
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    EXPECT_FALSE(nested);
    EXPECT_EQ(calls, (QStringList{"UPDATEREPORT", "TWICE"}));
    EXPECT_EQ(allTexts(engine), QStringList{"42"});
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(EngineFixture, StepBudgetStopsARunawayScriptAndErrorsReachTheSinkUnlessSilent) {
    testui::RecordingSink sink;
    report.setScript("procedure Spin(Sender: TObject); begin while True do ; end;");
    Band* title = band("ReportTitle", 20);
    title->setOnBeforePrint("Spin");
    memo(title, "never");
    ReportEngine engine(&report);
    engine.setStepBudget(10000);
    EXPECT_FALSE(engine.PrepareReport());
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.messages[0], engine.lastError());
    EXPECT_EQ(engine.preparedReport().pageCount(), 0);

    EXPECT_TRUE(engine.lastError().startsWith("Spin (event of ReportTitle1):"))
        << engine.lastError().toStdString();

    report.setSilentMode(true);
    EXPECT_FALSE(engine.PrepareReport());
    EXPECT_EQ(sink.messages.size(), 1); // silent: the host hears of it through the signal only

    // A script that does not compile names itself.
    report.setScript("procedure Spin(Sender: TObject); begin while True do ; end");
    EXPECT_FALSE(engine.PrepareReport());
    EXPECT_TRUE(engine.lastError().startsWith("Report script: ")) << engine.lastError().toStdString();
}

TEST_F(EngineFixture, CustomObjectsGetTheirHooksAndEachPrintedCopyKeepsItsData) {
    registerSampler();
    SamplingView::starts = 0;
    report.setDoublePass(true);
    Band* rows = band("MasterData", 40, "Test_Info");
    report.createObject("TestSampler", rows);
    memo(rows, "[Test_Info.\"Targa\"]", 100);
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    EXPECT_EQ(SamplingView::starts, 1);   // once per preparation, not per pass
    EXPECT_EQ(SamplingView::notified, 4); // two bands in each of the two passes
    EXPECT_EQ(engine.notificationList().size(), 1);
    EXPECT_EQ(sampledOnFirstPage(engine), (QStringList{"AB123", "CD456"}));
    objectRegistry().unregisterClass("TestSampler");
}

// The first of two passes only counts pages: an object whose size does not follow its data reads
// it in the printing pass alone, unless a handler looks at it after reading.
TEST_F(EngineFixture, FixedSizeObjectsReadTheirDataInThePrintingPassOnly) {
    registerSampler();
    report.setDoublePass(true);
    Band* rows = band("MasterData", 20, "Test_Info");
    auto* sampler = qobject_cast<ReportView*>(report.createObject("TestSampler", rows));
    report.setScript("procedure After(Sender: TObject);\nbegin\nend;\nbegin\nend.");
    struct Case {
        bool fixedSize;
        QString afterData;
        int reads;
    };
    for (const Case& c : {Case{true, "", 2}, Case{false, "", 4}, Case{true, "After", 4}}) {
        SamplingView::fixedSize = c.fixedSize;
        SamplingView::reads = 0;
        sampler->setOnAfterData(c.afterData);
        ReportEngine engine(&report);
        ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
        EXPECT_EQ(SamplingView::reads, c.reads) << c.fixedSize << c.afterData.toStdString();
        EXPECT_EQ(sampledOnFirstPage(engine), (QStringList{"AB123", "CD456"}));
    }
    SamplingView::fixedSize = false;
    objectRegistry().unregisterClass("TestSampler");
}

TEST_F(EngineFixture, CalcEvaluatesOutsideAPreparationToo) {
    ReportEngine engine(&report);
    EXPECT_EQ(report.Calc("[Test_Info.\"Targa\"]").toString(), "");
    info->First();
    EXPECT_EQ(report.Calc("Test_Info.\"Targa\" + '!'").toString(), "AB123!");
    EXPECT_EQ(report.Calc("2 * 3").toInt(), 6);
}

#include "ScriptingTest.moc"
