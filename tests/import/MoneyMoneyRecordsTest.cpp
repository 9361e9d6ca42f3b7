// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/MoneyMoneyRecords.h"

#include "foundation/ZqJsonParser.h"
#include "import/PropertyListJson.h"
#include "model/DocumentJsonReader.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Parses the text as JSON and hands its array to zqMoneyMoneyRecords. The check here is an EXPECT
// because gtest's ASSERT macros return without a value and so need a void function. Text that does
// not parse fails the test and goes on as an empty array.
std::vector<ZqJsonValue::Object> recordsOf(const char *transactionsJson)
{
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArray(transactionsJson));
    EXPECT_TRUE(value && value->isArray());
    return zqMoneyMoneyRecords(value ? value->array() : ZqJsonValue::Array());
}

// One row of the table: a JSON array of transactions, the number of records it must give, and an
// optional closer look at them. The count may be lower than the number of transactions, since
// entries without a numeric amount, or that are no object at all, give no record.
struct MoneyCase {
    const char *name;
    const char *transactions;
    size_t records;
    std::function<void(const std::vector<ZqJsonValue::Object> &)> check;
};

} // namespace

TEST(MoneyMoneyRecordsTest, TurnsTransactionsIntoRecords)
{
    const MoneyCase cases[] = {
        {"Expense",
         R"([{"amount": -23.45, "id": 17, "bookingDate": "2024-03-01T00:00:00.000Z", "purpose": "Lunch",
              "name": "Bistro", "currency": "EUR", "category": "Household\\Food"}])",
         1,
         [](const auto &r) {
             const ZqJsonValue::Object &record = r.at(0);
             EXPECT_EQ(record.at(u"id"_s).toString(), u"MoneyMoney-17"_s);
             EXPECT_EQ(record.at(u"title"_s).toString(), u"Lunch"_s);
             EXPECT_EQ(record.at(u"contact"_s).toString(), u"Bistro"_s);
             // The raw string holds Household\\Food, which JSON reads as Household\Food; the part
             // after the last backslash becomes the category.
             EXPECT_EQ(record.at(u"category"_s).toString(), u"Food"_s);
             EXPECT_EQ(record.at(u"isCredit"_s).toBool(), false);
             EXPECT_EQ(record.at(u"date"_s).toString(), u"2024-03-01T00:00:00.000Z"_s);
             // The sign moves out of the amount: -23.45 gives the text 23.45 here and false for
             // isCredit above.
             EXPECT_EQ(record.at(u"amountsOriginal"_s).value(u"gross"_s).toString(), u"23.45"_s);
             EXPECT_EQ(record.at(u"amountsOriginal"_s).value(u"currency"_s).toString(), u"EUR"_s);
             // These keys are expected to be there with a null value, unlike category and contact,
             // which are left out when the transaction has nothing usable for them.
             for (const QString &key : {u"datePayment"_s, u"notes"_s, u"iban"_s})
                 EXPECT_TRUE(record.at(key).isNull()) << key.toStdString();
             ASSERT_EQ(record.at(u"tags"_s).array().size(), 1u);
             EXPECT_EQ(record.at(u"tags"_s).array()[0].toString(), u"MoneyMoney"_s);
         }},
        {"LargeAmountStaysExact",
         R"([{"amount": 1234567.89, "id": "abc"}])",
         1,
         [](const auto &r) {
             // Nine significant digits must survive; a number formatted with the usual six would
             // come out as 1.23457e+06.
             EXPECT_EQ(r.at(0).at(u"amountsOriginal"_s).value(u"gross"_s).toString(), u"1234567.89"_s);
             EXPECT_EQ(r.at(0).at(u"isCredit"_s).toBool(), true);
             EXPECT_EQ(r.at(0).at(u"id"_s).toString(), u"MoneyMoney-abc"_s);
         }},
        {"ZeroIsNoCredit",
         R"([{"amount": 0}])",
         1,
         [](const auto &r) {
             // Credit means strictly above zero. The transaction has no id either, so the test
             // fixes the prefix of the record's id and leaves the rest open.
             EXPECT_EQ(r.at(0).at(u"isCredit"_s).toBool(), false);
             EXPECT_TRUE(r.at(0).at(u"id"_s).toString().startsWith(u"MoneyMoney-"_s));
         }},
        {"NoOrTextAmountIsSkipped", R"([{"id": 1}, {"amount": "12"}, {}, 5])", 0, {}},
        {"CategoryOfBackslashesAndNumericNameLeftOut",
         R"([{"amount": 1, "category": "\\\\", "name": 42}])",
         1,
         [](const auto &r) {
             // The category decodes to two backslashes with no name around them, and the name is
             // the number 42 instead of text, so neither key may appear.
             EXPECT_FALSE(r.at(0).contains(u"category"_s));
             EXPECT_FALSE(r.at(0).contains(u"contact"_s));
         }},
        {"Empty", R"([])", 0, {}},
    };
    for (const MoneyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ZqJsonValue::Object> records = recordsOf(c.transactions);
        // An ASSERT, because the checks below read the first record with at(0). A wrong count
        // therefore ends the whole test, and later rows do not run.
        ASSERT_EQ(records.size(), c.records);
        if (c.check)
            c.check(records);
    }
}

// Feeds the same record maker from a property list instead of JSON text: the list is first turned
// into a ZqJsonValue, then its transactions array is passed on. The integer id and the real amount
// must give the same id and gross as the JSON expense above.
TEST(MoneyMoneyRecordsTest, ReadsPropertyListTransactions)
{
    const QByteArray plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>transactions</key><array><dict>
<key>amount</key><real>-23.45</real><key>id</key><integer>17</integer>
<key>bookingDate</key><date>2024-03-01T09:00:00Z</date><key>purpose</key><string>Lunch</string>
</dict></array></dict></plist>)";
    const std::optional<ZqJsonValue> value = zqJsonFromPropertyList(plist);
    ASSERT_TRUE(value);
    const ZqJsonValue *transactions = value->find(u"transactions"_s);
    ASSERT_TRUE(transactions);
    const std::vector<ZqJsonValue::Object> records = zqMoneyMoneyRecords(transactions->array());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at(u"id"_s).toString(), u"MoneyMoney-17"_s);
    EXPECT_EQ(records[0].at(u"amountsOriginal"_s).value(u"gross"_s).toString(), u"23.45"_s);
    // The date reaches the record reader as the instant it was.
    EXPECT_EQ(zqDateFromJSONValue(records[0].at(u"date"_s)),
              QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc()).toLocalTime());

    // Damaged lists are refused, never a crash: a NUL inside a text aborts other readers.
    QByteArray withNul = plist;
    // The length 6 is needed: without it QByteArray would stop at the NUL and hold just "Lu",
    // leaving a well-formed list.
    withNul.replace("Lunch", QByteArray("Lu\0nch", 6));
    EXPECT_FALSE(zqJsonFromPropertyList(withNul));
    // Well-formed XML, but the second string has no key of its own, so the dictionary is refused
    // as a whole.
    EXPECT_FALSE(zqJsonFromPropertyList(
        "<plist><dict><key>a</key><string>b</string><string>c</string></dict></plist>"));
    // The start of a binary property list is refused like damaged XML; the next line ends before
    // its dictionary is closed.
    EXPECT_FALSE(zqJsonFromPropertyList("bplist00\x01\x02"));
    EXPECT_FALSE(zqJsonFromPropertyList("<plist><dict><key>a</key>"));
}
