// Computed channels: the three filter functions, the language library only, errors once per channel.

#include "support/TestUi.h"

#include "import/TFormulaChn.h"
#include "import/TFormulaEvaluator.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <QBuffer>

// Runs seven computed channels against one set of values and checks results and messages. The
// evaluator is built once, and evaluate(i) returns the i-th channel's result as text in the
// current format settings, so 7/2 gives 3,5. It sees later changes to values and counter, which
// lets an import reuse it from record to record. A channel that fails gives 0 and reports its
// error the first time only.
TEST(TFormulaEvaluator, ChannelFunctionsAndErrorsOncePerChannel) {
    testui::RecordingSink sink;
    platform::ScopedFormatSettings italian(platform::FormatSettings::italian());
    const char* formulas[] = {"MIF(CHN(0)>5, 1, 0)",
                              "CHN(0)/2",
                              "INDEX_RECORD",
                              "CHN(2)",
                              "CHN(0) +",
                              "FileExists('/etc/passwd')",
                              "UpperCase('ab') + IntToStr(CHN(1))"};
    std::vector<std::unique_ptr<TFormulaChn>> owned;
    QList<TFormulaChn*> channels;
    for (const char* formula : formulas) {
        owned.push_back(std::make_unique<TFormulaChn>());
        owned.back()->setFormula(QLatin1String(formula));
        channels << owned.back().get();
    }
    std::vector<double> values{7, 3};
    int counter = 0;
    TFormulaEvaluator e(channels, values, counter);
    ASSERT_EQ(e.count(), 7);
    EXPECT_EQ(e.evaluate(0), QStringLiteral("1"));
    EXPECT_EQ(e.evaluate(1), QStringLiteral("3,5"));
    EXPECT_EQ(e.evaluate(2), QStringLiteral("0"));
    EXPECT_EQ(e.evaluate(6), QStringLiteral("AB3"));
    // Changed without building a new evaluator; the results must follow, with 3 no longer above 5.
    values = {3, 1};
    counter = 4;
    EXPECT_EQ(e.evaluate(0), QStringLiteral("0"));
    EXPECT_EQ(e.evaluate(2), QStringLiteral("4"));
    // Channels 3 to 5 fail three times each, nine failures in all, yet three messages are
    // expected. CHN(2) fails because there are two values, numbered 0 and 1.
    for (int record = 0; record < 3; ++record)
        for (int c = 3; c < 6; ++c)
            EXPECT_EQ(e.evaluate(c), QStringLiteral("0"));
    ASSERT_EQ(sink.messages.size(), 3) << sink.messages.join(QLatin1Char('\n')).toStdString();
    for (const QString& m : sink.messages)
        EXPECT_TRUE(m.startsWith(QLatin1String("Exception raised with message"))) << m.toStdString();
    EXPECT_TRUE(sink.messages[0].contains(QLatin1String("CHN(2)")));
}

TEST(TFormulaChn, StoredAsNameUnitFormula) {
    TFormulaChn c;
    c.setName(QStringLiteral("P"));
    c.setUmis(QStringLiteral("kW"));
    c.setFormula(QStringLiteral("CHN(0)*CHN(1)"));
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    c.SaveToStream(b);
    // An integer 0 comes first, then name, unit and formula, each behind a 4-byte little-endian
    // length; 0d is 13, the length of the formula.
    EXPECT_EQ(b.data().toHex(), QByteArray("00000000"
                                           "0100000050"
                                           "02000000"
                                           "6b57"
                                           "0d000000") +
                                    QByteArray("CHN(0)*CHN(1)").toHex());
    TFormulaChn copy;
    copy.Assign(c);
    EXPECT_EQ(copy.name(), QStringLiteral("P"));
    EXPECT_EQ(copy.Umis(), QStringLiteral("kW"));
    EXPECT_EQ(copy.Formula(), QStringLiteral("CHN(0)*CHN(1)"));
}
