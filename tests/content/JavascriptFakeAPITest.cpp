// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFakeAPI.h"

#include "foundation/Decimal.h"
#include "foundation/ZqUid.h"
#include "support/LocaleScope.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// Runs the fake-content function through JavascriptFakeAPI and checks the map it returns, in which
// "items" mixes records told apart by "_type" and "pdf" holds the invoice records. A test gets its
// map from demo(), picks a list with listOf() and narrows items with recordsOfType(). The content
// is checked by relations, ranges and counts, while money goes through amount() so that sums are
// exact. Texts follow the default locale, so a LocaleScope has to stand before demo() is called.
QVariantList listOf(const QVariantMap &map, const char *key)
{
    return map.value(QString::fromLatin1(key)).toList();
}

// Keeps the order of items, which the invoice check relies on when it pairs the two lists by
// index.
QList<QVariantMap> recordsOfType(const QVariantList &items, const QString &type)
{
    QList<QVariantMap> records;
    for (const QVariant &item : items) {
        if (item.toMap().value(u"_type"_s).toString() == type)
            records.append(item.toMap());
    }
    return records;
}

// The exact amount of a number the script gave, through its shortest text as JSON writes it.
Decimal amount(const QVariant &value)
{
    // The double nearest 19.99 prints as "19.99" in its shortest form, so the Decimal holds that
    // value and not the binary approximation. A missing value or one that does not parse counts as
    // zero.
    return Decimal::fromString(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest))
        .value_or(Decimal());
}

QDate dayOf(const QVariant &dayNumber)
{
    // The day is packed as year, month, day: 20210304 / 10000 is 2021, 20210304 / 100 % 100 is 3
    // and 20210304 % 100 is 4. A missing date gives 0 and so an invalid QDate, which the caller's
    // isValid() check catches.
    const qint64 day = dayNumber.toLongLong();
    return QDate(int(day / 10000), int(day / 100 % 100), int(day % 100));
}

std::optional<QVariantMap> demo(qint64 count, const QString &currency, const QList<double> &rates)
{
    // A new object per call, so nothing carries over from one request to the next and the locale
    // in force is the one the caller has just set.
    JavascriptFakeAPI script;
    return script.createFakeContent(count, currency, rates);
}

} // namespace

// The documents form a plausible year of a small business: every one is dated within the last year, names
// a contact and a category of the same result, and its gross is its net plus the tax of its rate lines;
// each has an invoice record for its PDF whose sums are the document's.
TEST(JavascriptFakeAPITest, MakesTheDocumentsAskedForWithTheirRecordsAndInvoices)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The zero rate is asked for on purpose of the check below: a tax line may be keyed 19 or 7
    // only, so a zero rate must not show up as a line.
    const std::optional<QVariantMap> result = demo(25, u"EUR"_s, {19, 7, 0});
    ASSERT_TRUE(result.has_value());
    const QVariantList items = listOf(*result, "items");
    const QList<QVariantMap> documents = recordsOfType(items, u"doc"_s);
    ASSERT_EQ(documents.size(), 25);
    QSet<QString> uids;
    for (const QVariant &item : items) {
        const QString uid = item.toMap().value(u"_id"_s).toString();
        EXPECT_TRUE(zqIsUID(uid)) << uid.toStdString();
        uids.insert(uid);
    }
    // The set drops duplicates, so equal sizes mean that no two records, of whatever type, share
    // an id.
    EXPECT_EQ(uids.size(), items.size());
    QSet<QString> contactUids;
    for (const QVariantMap &contact : recordsOfType(items, u"contact"_s))
        contactUids.insert(contact.value(u"_id"_s).toString());
    QSet<QString> categoryUids;
    for (const QVariantMap &category : recordsOfType(items, u"category"_s))
        categoryUids.insert(category.value(u"_id"_s).toString());
    QSet<QString> tagUids;
    for (const QVariantMap &tag : recordsOfType(items, u"tag"_s))
        tagUids.insert(tag.value(u"_id"_s).toString());

    const QDate today = QDate::currentDate();
    QSet<QString> usedContacts;
    QSet<QString> usedCategories;
    int incomes = 0;
    int paid = 0;
    for (const QVariantMap &document : documents) {
        SCOPED_TRACE(document.value(u"title"_s).toString().toStdString());
        EXPECT_FALSE(document.value(u"title"_s).toString().isEmpty());
        const QDate date = dayOf(document.value(u"date"_s));
        EXPECT_TRUE(date.isValid());
        EXPECT_LE(date, today);
        // The bound itself is excluded: a document 365 days old passes, one 366 days old fails.
        EXPECT_GT(date, today.addDays(-366));
        EXPECT_TRUE(contactUids.contains(document.value(u"contact"_s).toString()));
        EXPECT_TRUE(categoryUids.contains(document.value(u"category"_s).toString()));
        usedContacts.insert(document.value(u"contact"_s).toString());
        usedCategories.insert(document.value(u"category"_s).toString());
        // The tags are a map keyed by tag id. A document without tags gives an empty map and
        // nothing to check.
        for (const QString &tag : document.value(u"tags"_s).toMap().keys())
            EXPECT_TRUE(tagUids.contains(tag));
        EXPECT_EQ(document.value(u"currency"_s).toString(), u"EUR"_s);
        Decimal lineTax;
        const QVariantMap details = document.value(u"taxDetails"_s).toMap();
        for (auto line = details.cbegin(); line != details.cend(); ++line) {
            EXPECT_TRUE(line.key() == u"19"_s || line.key() == u"7"_s) << line.key().toStdString();
            lineTax = lineTax + amount(line.value());
        }
        // The lines are added as Decimal, since adding doubles could miss the total by a rounding
        // error. A document without tax lines must have a tax of zero.
        EXPECT_EQ(amount(document.value(u"tax"_s)).toString(), lineTax.toString());
        EXPECT_GT(amount(document.value(u"gross"_s)), Decimal());
        incomes += document.value(u"credit"_s).toBool() ? 1 : 0;
        // The presence of the key marks a document as paid, whatever its value.
        paid += document.contains(u"paymentDate"_s) ? 1 : 0;
    }
    // The loop above would also pass if all documents shared one contact and one category, so the
    // spread is checked here, along with both incomes and expenses being present.
    EXPECT_GE(usedContacts.size(), 5);
    EXPECT_GE(usedCategories.size(), 4);
    EXPECT_GT(incomes, 0);
    EXPECT_LT(incomes, 25);
    EXPECT_GT(paid, 0);

    const QVariantList invoices = listOf(*result, "pdf");
    // Must stop the test on a mismatch, because the loop runs over the invoices and uses the same
    // index for the documents.
    ASSERT_EQ(invoices.size(), documents.size());
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const QVariantMap invoice = invoices.at(i).toMap();
        const QVariantMap &document = documents.at(i);
        EXPECT_EQ(invoice.value(u"id"_s).toString(), document.value(u"_id"_s).toString());
        const QString gross = amount(document.value(u"gross"_s)).toString();
        EXPECT_EQ(amount(invoice.value(u"gross"_s)).toString(), gross);
        // For example, a net of 100 and a tax of 19 must give 119, the gross of the document at
        // the same index.
        EXPECT_EQ((amount(invoice.value(u"net"_s)) + amount(invoice.value(u"tax"_s))).toString(), gross);
        EXPECT_FALSE(invoice.value(u"lines"_s).toList().isEmpty());
    }
}

struct FakeCurrencyCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores.
    const char *name;
    const char *currency;
    QList<double> rates;
    bool wholeAmounts;
    // Whether at least one document must carry tax; when false, none may.
    bool taxed;
};

class JavascriptFakeAPICurrencyTest : public testing::TestWithParam<FakeCurrencyCase>
{
};

// Amounts follow the currency (no minor units for yen) and the rates (no tax without any).
TEST_P(JavascriptFakeAPICurrencyTest, AmountsFollowTheCurrencyAndTheRates)
{
    const FakeCurrencyCase &c = GetParam();
    const std::optional<QVariantMap> result = demo(40, QString::fromLatin1(c.currency), c.rates);
    ASSERT_TRUE(result.has_value());
    bool anyTax = false;
    for (const QVariantMap &document : recordsOfType(listOf(*result, "items"), u"doc"_s)) {
        EXPECT_EQ(document.value(u"currency"_s).toString(), QString::fromLatin1(c.currency));
        const double gross = document.value(u"gross"_s).toDouble();
        // Checked in one direction only: a euro amount may be whole by chance, so the other
        // currencies make no claim here.
        if (c.wholeAmounts) {
            EXPECT_EQ(gross, std::floor(gross)) << gross;
        }
        // Gathered over all 40 documents, since a single one may be free of tax even where rates
        // are given.
        anyTax = anyTax || document.value(u"tax"_s).toDouble() != 0;
        if (!c.taxed) {
            EXPECT_TRUE(document.value(u"taxDetails"_s).toMap().isEmpty());
        }
    }
    EXPECT_EQ(anyTax, c.taxed);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         JavascriptFakeAPICurrencyTest,
                         testing::Values(FakeCurrencyCase{"Euro", "EUR", {19, 7}, false, true},
                                         FakeCurrencyCase{"YenWithoutMinorUnits", "JPY", {10, 8}, true, true},
                                         FakeCurrencyCase{"NoRatesNoTax", "USD", {}, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The texts follow the language; one the script has no texts for gets the English ones.
TEST(JavascriptFakeAPITest, TextsFollowTheLanguage)
{
    const auto categoryTitles = [](const QLocale &locale) {
        const LocaleScope scope(locale);
        QStringList titles;
        // The loop keeps the list returned by recordsOfType() alive; it is a list of its own, so
        // the temporary map from demo() may end before the first pass.
        for (const QVariantMap &category :
             recordsOfType(listOf(*demo(1, u"EUR"_s, {19}), "items"), u"category"_s))
            titles.append(category.value(u"title"_s).toString());
        return titles;
    };
    EXPECT_TRUE(categoryTitles(QLocale(QLocale::German, QLocale::Germany)).contains(u"Büromaterial"_s));
    EXPECT_TRUE(categoryTitles(QLocale(QLocale::French, QLocale::France)).contains(u"Office Supplies"_s));
}

// No documents asked for gives no documents and no invoices, and a function the script lacks no result.
TEST(JavascriptFakeAPITest, ZeroDocumentsAndAMissingFunction)
{
    // Nothing asked for is still a success: the result is there, only without documents, unlike
    // the missing function below.
    const std::optional<QVariantMap> empty = demo(0, u"EUR"_s, {19});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(recordsOfType(listOf(*empty, "items"), u"doc"_s).isEmpty());
    EXPECT_TRUE(listOf(*empty, "pdf").isEmpty());

    // Construction takes any function name; the lack of the function shows only when the content
    // is asked for.
    JavascriptFakeAPI missing(u"noSuchFunction"_s);
    EXPECT_EQ(missing.methodName(), u"noSuchFunction"_s);
    EXPECT_FALSE(missing.createFakeContent(3, u"EUR"_s, {19}).has_value());
}
