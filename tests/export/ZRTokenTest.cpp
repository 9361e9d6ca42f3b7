// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRToken.h"

#include "TokenTestSupport.h"
#include "export/ZRTokenClasses.h"
#include "export/ZqDorvaneData.h"
#include "foundation/Decimal.h"
#include "support/ZqLogRecorder.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Covers template evaluation from single tokens up to whole file paths. A template is a list of
// literal strings and tokens; tokens fetch their values from a record by key, format them by their
// option, and the pieces are joined into one text. An empty or failed result is nullopt, and
// failures are logged as well. The later tests cover labels, samples and copies of tokens, where
// installed library values are shared state that a test has to reset.
QVariant decimal(const char *text)
{
    // The optional is dereferenced unchecked, so the text must be a valid decimal.
    return QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(text)));
}

const QDateTime fifthOfMarch(QDate(2024, 3, 5), QTime(12, 0));

// One record for every case: a template of one token (or literal texts) and the text it gives.
ZRTemplateDictionaryRecord record()
{
    // The six amounts all differ, so a result shows which key a token has read: 110.50 is the
    // normalised gross and 119.99 the original one.
    return ZRTemplateDictionaryRecord({
        {u"date"_s, fifthOfMarch},
        {u"title"_s, u"Invoice a/b"_s},
        {u"uid"_s, u"08105834d80b4c6c9cf5027b6cd4027e"_s},
        {u"counter"_s, qint64(7)},
        {u"bigCounter"_s, qint64(1234)},
        {u"zqGross"_s, decimal("119.99")},
        {u"amountNormalized"_s, decimal("110.50")},
        {u"zqReadNet"_s, decimal("100.55")},
        {u"zqNetNormalized"_s, decimal("90.75")},
        {u"zqReadTax"_s, decimal("19.44")},
        {u"taxNormalized"_s, decimal("19.75")},
        {u"zqTags"_s, QStringList{u"beta"_s, u"Alpha"_s}},
        {u"zqContactTitle"_s, u"ACME"_s},
        {u"currencyCode"_s, u"EUR"_s},
        {u"notes"_s, u"  several\t words \n"_s},
    });
}

struct EvaluationCase {
    const char *name;
    QVariantList templ;
    // Holds nullopt where the template must give nothing.
    std::optional<QString> text;
};

// GoogleTest finds this by its name and argument type and prints the case name when a test fails.
void PrintTo(const EvaluationCase &c, std::ostream *os)
{
    *os << c.name;
}

template <class Token> QVariant token(const char *key, std::optional<QString> option = std::nullopt)
{
    // The title is the same for all tokens here because it plays no part in evaluation.
    return tokenElement(std::make_shared<Token>(u"T"_s, QString::fromLatin1(key), std::move(option)));
}

class ZRTokenEvaluationTest : public testing::TestWithParam<EvaluationCase>
{
};

TEST_P(ZRTokenEvaluationTest, GivesTheText)
{
    const EvaluationCase &c = GetParam();
    // The template is accepted as a list and as its stored text, so both forms run through the
    // same expectation.
    EXPECT_EQ(ZRToken::stringForObject(record(), c.templ), c.text);
    // The stored form evaluates the same.
    EXPECT_EQ(ZRToken::stringForObject(record(), zqDorvaneDataSerialize(c.templ)), c.text);
}

// Options outside the known ones fall back: a date with nonsense is written as ISO, and a counter
// padding of 11 leaves 7 unpadded, while 3 gives 007. Padding does not shorten, so 1234 stays
// whole. 5 March 2024 lies in quarter 01 and week 10. White space collapses after joining, which
// is why the notes keep one space next to the angle brackets, and a text that is blank in the end
// counts as nothing. Case names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRTokenEvaluationTest,
    testing::Values(
        EvaluationCase{"OnlyWhiteSpaceAndNothing",
                       {u"  "_s, token<ZRToken>("missing"), u"\t"_s},
                       std::nullopt},
        EvaluationCase{"WhiteSpaceCollapses", {u"  two   words\t"_s}, u"two words"_s},
        EvaluationCase{"ValueWhiteSpaceCollapses",
                       {u"<"_s, token<ZRToken>("notes"), u">"_s},
                       u"< several words >"_s},
        EvaluationCase{"DateWithoutOption", {token<ZRTokenDate>("date")}, u"2024-03-05"_s},
        EvaluationCase{"DateIso", {token<ZRTokenDate>("date", u"iso"_s)}, u"2024-03-05"_s},
        EvaluationCase{"DateUnknownOption", {token<ZRTokenDate>("date", u"nonsense"_s)}, u"2024-03-05"_s},
        EvaluationCase{"DateQuarter", {token<ZRTokenDate>("date", u"quarter"_s)}, u"01"_s},
        EvaluationCase{"DateYearMonthDay",
                       {token<ZRTokenDate>("date", u"year"_s),
                        token<ZRTokenDate>("date", u"month"_s),
                        token<ZRTokenDate>("date", u"day"_s)},
                       u"20240305"_s},
        EvaluationCase{"DateWeek", {token<ZRTokenDate>("date", u"week"_s)}, u"10"_s},
        EvaluationCase{"NoDate", {token<ZRTokenDate>("missing")}, std::nullopt},
        EvaluationCase{"CounterPadded", {token<ZRTokenCounter>("counter", u"3"_s)}, u"007"_s},
        EvaluationCase{"CounterPaddedTen", {token<ZRTokenCounter>("counter", u"10"_s)}, u"0000000007"_s},
        EvaluationCase{"CounterOne", {token<ZRTokenCounter>("counter", u"1"_s)}, u"7"_s},
        EvaluationCase{"CounterEleven", {token<ZRTokenCounter>("counter", u"11"_s)}, u"7"_s},
        EvaluationCase{"CounterNoOption", {token<ZRTokenCounter>("counter")}, u"7"_s},
        EvaluationCase{"CounterWiderThanPadding", {token<ZRTokenCounter>("bigCounter", u"3"_s)}, u"1234"_s},
        EvaluationCase{"UidShort", {token<ZRTokenUID>("uid", u"short"_s)}, u"d4027e"_s},
        EvaluationCase{"UidLong",
                       {token<ZRTokenUID>("uid", u"long"_s)},
                       u"08105834d80b4c6c9cf5027b6cd4027e"_s},
        EvaluationCase{"UidNoOption", {token<ZRTokenUID>("uid")}, u"08105834d80b4c6c9cf5027b6cd4027e"_s},
        EvaluationCase{"AmountNormalized", {token<ZRTokenAmount>("gross")}, u"110.50"_s},
        EvaluationCase{"AmountOriginal", {token<ZRTokenAmount>("gross", u"original"_s)}, u"119.99"_s},
        EvaluationCase{"AmountOriginalFloor", {token<ZRTokenAmount>("gross", u"originalFloor"_s)}, u"119"_s},
        EvaluationCase{"AmountNormalizedFloor",
                       {token<ZRTokenAmount>("gross", u"normalizedFloor"_s)},
                       u"110"_s},
        EvaluationCase{"NetOriginalFloorKeepsCents",
                       {token<ZRTokenNet>("zqNet", u"originalFloor"_s)},
                       u"90.75"_s},
        EvaluationCase{"NetOriginal", {token<ZRTokenNet>("zqNet", u"original"_s)}, u"100.55"_s},
        EvaluationCase{"TaxNormalized", {token<ZRTokenTax>("tax")}, u"19.75"_s},
        EvaluationCase{"TaxOriginal", {token<ZRTokenTax>("tax", u"original"_s)}, u"19.44"_s},
        EvaluationCase{"TagsSorted", {token<ZRTokenTags>("tags")}, u"Alpha beta"_s},
        EvaluationCase{"ContactAlias", {token<ZRToken>("contact")}, u"ACME"_s},
        EvaluationCase{"SenderAlias", {token<ZRToken>("sender.title")}, u"ACME"_s},
        EvaluationCase{"CurrencyCode", {token<ZRTokenCurrency>("currencyCode", u"default"_s)}, u"EUR"_s},
        EvaluationCase{"CurrencySymbol",
                       {token<ZRTokenCurrency>("currencyCode", u"currencySymbol"_s)},
                       u"€"_s},
        EvaluationCase{"CurrencyName", {token<ZRTokenCurrency>("currencyCode", u"currency"_s)}, u"Euro"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRTokenTest, FilePathSeparatesFoldersOnlyByLiteralSlashes)
{
    const QVariantList templ{token<ZRTokenDate>("date", u"iso"_s), u"/"_s, token<ZRToken>("title")};
    // The literal slash makes a folder, whereas the slash in the title Invoice a/b becomes a
    // hyphen. A value can therefore not add a folder level.
    EXPECT_EQ(ZRToken::filePathForObject(record(), templ), u"2024-03-05/Invoice a-b"_s);
}

TEST(ZRTokenTest, FilePathsStayInsideTheFolder)
{
    struct Case {
        const char *name;
        QString literal;
        QString value;
        std::optional<QString> path;
    };

    // The letter takes two bytes in UTF-8 but one QChar, so a limit counted in characters would
    // give a different result from one counted in bytes.
    const QString longValue(300, QChar(0x00E9)); // 600 bytes of UTF-8
    // Steps upwards and a leading slash vanish, so ../../etc/ with passwd stays relative as
    // etc/passwd. A value of two dots is dropped, but a value that is just a slash still gives a
    // name, a hyphen. Control characters become an underscore in a literal and a hyphen in a
    // value, hence a_b/c-d. Colon, asterisk and question mark in a value are replaced by hyphens
    // too.
    const Case cases[] = {
        {"ClimbingLiteral", u"../../etc/"_s, u"passwd"_s, u"etc/passwd"_s},
        {"AbsoluteLiteral", u"/"_s, u"x"_s, u"x"_s},
        {"DotsValue", u"a/"_s, u".."_s, u"a"_s},
        {"SlashValue", QString(), u"/"_s, u"-"_s},
        {"ControlCharacters", u"a\u0001b/"_s, u"c\u0007d"_s, u"a_b/c-d"_s},
        {"RefusedCharacters", QString(), u"a:b*c?"_s, u"a-b-c-"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZRTemplateDictionaryRecord values({{u"title"_s, c.value}});
        EXPECT_EQ(ZRToken::filePathForObject(values, QVariantList{c.literal, token<ZRToken>("title")}),
                  c.path);
    }
    const ZRTemplateDictionaryRecord values({{u"title"_s, longValue}});
    const std::optional<QString> path =
        ZRToken::filePathForObject(values, QVariantList{token<ZRToken>("title"), u"x"_s});
    ASSERT_TRUE(path);
    // The path has no folder here, so it is one file name and must fit into 255 bytes. The value
    // alone would need 600.
    EXPECT_LE(path->toUtf8().size(), 255);
    EXPECT_TRUE(path->startsWith(QChar(0x00E9)));
}

// A record that knows no key, as a document does not know keys outside its model.
class EmptyRecord : public ZRTemplateRecord
{
public:
    // No optional means that the key is unknown, which is an error. A known key without a value
    // would return an optional with a null QVariant.
    std::optional<QVariant> valueForKeyPath(const QString &) const override { return std::nullopt; }
};

TEST(ZRTokenTest, FailedEvaluationsAreLoggedAndGiveNothing)
{
    struct Case {
        const char *name;
        QVariantList templ;
        const char *logged;
    };

    // The logged text names the cause. For the amount it is zqGross, the key looked up in the
    // record, and not the token's own key gross. The name qlonglong is what Qt calls the type of a
    // qint64 in a QVariant.
    const Case cases[] = {
        {"UnknownKey", {u"x"_s, token<ZRToken>("nonsense")}, "nonsense"},
        {"UnknownAmountKey", {token<ZRTokenAmount>("gross")}, "zqGross"},
        {"UnexpectedElement", {u"x"_s, qint64(5)}, "qlonglong"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew inside the loop, so the line count below belongs to a single case.
        ZqLogRecorder log;
        // The literal x in front of the failing element is not returned as a partial result.
        EXPECT_FALSE(ZRToken::stringForObject(EmptyRecord(), c.templ));
        EXPECT_FALSE(ZRToken::filePathForObject(EmptyRecord(), c.templ));
        // Two evaluations with one error line each.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines().front().level, ZqLogLevel_error);
        EXPECT_TRUE(log.lines().front().message.contains(QLatin1String(c.logged)))
            << log.lines().front().message.toStdString();
    }
}

// A record whose values cannot be computed.
class OverflowingRecord : public ZRTemplateRecord
{
public:
    std::optional<QVariant> valueForKeyPath(const QString &) const override
    {
        // Stands for an amount whose calculation fails while the template is being evaluated.
        throw DecimalError(DecimalError::Case::overflow);
    }
};

TEST(ZRTokenTest, AValueThatCannotBeComputedGivesNothing)
{
    ZqLogRecorder log;
    // The exception must not leave the evaluation. It turns into nullopt and a single error line.
    EXPECT_FALSE(
        ZRToken::filePathForObject(OverflowingRecord(), QVariantList{token<ZRTokenAmount>("gross")}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().level, ZqLogLevel_error);
}

TEST(ZRTokenTest, TemplatesThatAreNoListGiveNothing)
{
    // A null value, text that does not decode, a number, and text that decodes properly but to a
    // string.
    for (const QVariant &templ : {QVariant(),
                                  QVariant(u"not stored text"_s),
                                  QVariant(qint64(1)),
                                  QVariant(zqDorvaneDataSerialize(u"a text, no list"_s))})
        EXPECT_FALSE(ZRToken::stringForObject(record(), templ));
}

TEST(ZRTokenTest, DisplayStringShowsAChosenOptionButNotTheDefault)
{
    // For amounts, normalized is the default option, so it is not shown even when it was set
    // explicitly. Removing the option gives the same label.
    ZRTokenAmount amount(u"Amount"_s, u"gross"_s, u"normalized"_s);
    EXPECT_EQ(amount.displayString(), u"Amount"_s);
    amount.setOption(u"original"_s);
    EXPECT_EQ(amount.displayString(), u"Amount (Original)"_s);
    amount.setOption(std::nullopt);
    EXPECT_EQ(amount.displayString(), u"Amount"_s);
    EXPECT_EQ(ZRToken(u"Notes"_s, u"notes"_s).displayString(), u"Notes"_s);
}

TEST(ZRTokenTest, OptionLabelsShowTheSample)
{
    // Supplies the counter that the labels are built from. It is shared by all tokens, so the
    // empty install at the end puts it back for other tests.
    ZRTokenLibraryValues::install({[] { return QVariant(qint64(7)); }});
    const QList<ZRTokenOption> counterOptions = ZRTokenCounter(u"Counter"_s, u"counter"_s).options();
    ASSERT_EQ(counterOptions.size(), 10);
    // The options run from 1 to 10 digits, so index 2 is a width of three and shows the installed
    // 7 as 007.
    EXPECT_EQ(counterOptions.at(2).id, u"3"_s);
    EXPECT_EQ(counterOptions.at(2).title, u"007"_s);
    const QList<ZRTokenOption> uidOptions = ZRTokenUID(u"Unique ID"_s, u"uid"_s).options();
    ASSERT_EQ(uidOptions.size(), 2);
    EXPECT_EQ(uidOptions.at(1).title, u"Short: d4027e"_s);
    EXPECT_EQ(ZRTokenDate(u"Date"_s, u"date"_s).options().size(), 8);
    EXPECT_EQ(ZRTokenCurrency(u"Currency"_s, u"currencyCode"_s).options().at(2).title, u"Symbol: €"_s);
    ZRTokenLibraryValues::install({});
}

TEST(ZRTokenTest, SampleRecordHoldsEighteenValues)
{
    struct Case {
        QVariant installed;
        qint64 counter;
    };

    // A number is taken over as it is. A null value and text that is no number both lead to the
    // counter 1.
    for (const Case &c : {Case{QVariant(qint64(41)), 41}, Case{QVariant(), 1}, Case{QVariant(u"abc"_s), 1}}) {
        // The value is captured by copy, so the installed function does not depend on the loop
        // variable.
        ZRTokenLibraryValues::install({[value = c.installed] { return value; }});
        const QVariantHash sample = ZRToken::sample();
        EXPECT_EQ(sample.size(), 18);
        EXPECT_EQ(sample.value(u"counter"_s), QVariant(c.counter));
    }
    ZRTokenLibraryValues::install({});
    const QVariantHash first = ZRToken::sample();
    // The uid is generated afresh for each sample, so two samples must not be compared as a whole.
    EXPECT_NE(first.value(u"uid"_s), ZRToken::sample().value(u"uid"_s));
    EXPECT_EQ(first.value(u"currencyCode"_s), QVariant(u"EUR"_s));
    EXPECT_EQ(first.value(u"name"_s), QVariant(u"123"_s));
    EXPECT_EQ(ZRToken(u"Title"_s, u"title"_s).sampleString(), u"Title"_s);
    EXPECT_EQ(ZRTokenTags(u"Tags"_s, u"tags"_s).sampleString(), u"tag1 tag2 tag3"_s);
    // The sample amounts fit together: 100.00 net and 19.00 tax make 119.00 gross.
    EXPECT_EQ(ZRTokenAmount(u"Amount"_s, u"gross"_s).sampleString(), u"119.00"_s);
    EXPECT_EQ(ZRTokenNet(u"Net"_s, u"zqNet"_s, u"original"_s).sampleString(), u"100.00"_s);
    EXPECT_EQ(ZRTokenTax(u"Tax"_s, u"tax"_s).sampleString(), u"19.00"_s);
    // Without a key the sample is the title; a key the sample lacks gives the description.
    EXPECT_EQ(ZRToken(u"Plain"_s, QString()).sampleValue(), QVariant(u"Plain"_s));
    // The fallback is the description, which makes a token with an unknown key visible in a
    // preview instead of leaving a gap.
    EXPECT_EQ(ZRToken(u"Odd"_s, u"odd"_s).sampleString(), u"<#Odd key=odd>"_s);
}

TEST(ZRTokenTest, CopyIsADeepCopyOfTheSameClass)
{
    const ZRTokenNet original(u"Net"_s, u"zqNet"_s, u"original"_s);
    const ZRTokenPointer copy = original.copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &original);
    // The chain starts with the token's own class and ends with the base. A copy made as a plain
    // ZRToken would lose the first two entries and with them the handling of net amounts.
    EXPECT_EQ(copy->classChain(), (QStringList{u"ZRTokenNet"_s, u"ZRTokenAmount"_s, u"ZRToken"_s}));
    EXPECT_EQ(copy->option(), original.option());
    copy->setTitle(u"Changed"_s);
    // Changing the copy must leave the original alone, so the two share no title.
    EXPECT_EQ(original.title(), u"Net"_s);
    // The description names title and key. The option original is set but does not appear in it.
    EXPECT_EQ(original.description(), u"<#Net key=zqNet>"_s);
}

} // namespace
