// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnsConfigExportHelper.h"

#include "ExportTestSupport.h"
#include "export/ZRSharedRowFacts.h"
#include "model/RecordLookup.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Reads single export columns from receipts by column id and checks both the value and its variant
// type, since empty text, an invalid value and a decimal mean different things here. The two rates
// make the ids "tax7" and "tax19" known to the column lookup. Most tests go through valueOf, which
// builds its row facts anew, then change the same document and read again. The last test instead
// keeps one set of shared facts over many rows and compares its titles with those the documents
// give themselves.
const QList<Decimal> rates = {*Decimal::fromString(u"7"), *Decimal::fromString(u"19")};

// The value of the column of the id, as an export's row reads it.
QVariant valueOf(const DocumentSchema &document, const char *id, bool sign)
{
    // New facts for each call, so a value read before an edit to the document cannot be returned
    // after it.
    ZRSharedRowFacts shared;
    ColumnsConfigExportHelper::RowFacts facts{shared};
    return ColumnsConfigExportHelper::valueOf(
        document,
        ColumnsConfigExportHelper::columnOf(QString::fromLatin1(id), rates),
        sign,
        facts);
}

Decimal amount(const QVariant &value)
{
    // A wrong type is reported here, but the conversion below still runs and the calling test goes
    // on with its result.
    EXPECT_EQ(value.metaType(), QMetaType::fromType<Decimal>());
    return value.value<Decimal>();
}

using ColumnsConfigExportHelperTest = ExportFixture;

TEST_F(ColumnsConfigExportHelperTest, PlainDocumentHasNoAmounts)
{
    DocumentSchema document = receipt("119", "19");
    // The receipt still stores 119 and 19; the flag alone makes the amount columns read as empty
    // text, which is not equal to an invalid variant.
    document.setZqIsDocument(true);
    EXPECT_EQ(valueOf(document, "credit", false), QVariant(u"Document"_s));
    for (const char *key : {"tax", "gross", "currency", "exchangeRate", "exchangeRateDate", "tax7", "tax19"})
        EXPECT_EQ(valueOf(document, key, false), QVariant(QString())) << key;
    EXPECT_EQ(valueOf(document, "type", false), QVariant(u"row"_s));
}

TEST_F(ColumnsConfigExportHelperTest, SignNegatesExpensesButNotIncome)
{
    DocumentSchema expense = receipt("119", "19");
    for (const char *key : {"tax", "gross", "tax19"}) {
        SCOPED_TRACE(key);
        // With the sign on, the expense of 119 reads as -119 and its tax of 19 as -19.
        EXPECT_EQ(amount(valueOf(expense, key, true)), -amount(valueOf(expense, key, false)));
    }
    EXPECT_EQ(amount(valueOf(expense, "gross", false)).toString(), u"119"_s);
    EXPECT_FALSE(valueOf(expense, "tax7", false).isValid()); // no line at 7 %
    EXPECT_EQ(valueOf(expense, "credit", false), QVariant(u"Expense"_s));

    // The same receipt turned into income: the sign option now leaves 119 as it is.
    expense.setCredit(true);
    EXPECT_EQ(amount(valueOf(expense, "gross", true)).toString(), u"119"_s);
    EXPECT_EQ(valueOf(expense, "credit", true), QVariant(u"Income"_s));
}

TEST_F(ColumnsConfigExportHelperTest, ExchangeRateOnlyForForeignReceipts)
{
    DocumentSchema document = receipt("100", nullptr);
    document.setExchangeRate(Decimal::fromString(u"1.0825"));
    // The time zone is fixed to UTC because the expected text contains the time and the offset
    // "+0000".
    document.setExchangeRateDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc()));
    // The receipt is in EUR, the library's own currency, so the rate and its date stay hidden
    // although both are set.
    EXPECT_EQ(valueOf(document, "exchangeRate", false), QVariant(QString()));
    EXPECT_EQ(valueOf(document, "exchangeRateDate", false), QVariant(QString()));

    document.setCurrencyCode(u"USD"_s);
    EXPECT_EQ(valueOf(document, "exchangeRate", false), QVariant(u"1.0825"_s));
    EXPECT_EQ(valueOf(document, "exchangeRateDate", false), QVariant(u"2024-03-01 00:00:00 +0000"_s));
}

TEST_F(ColumnsConfigExportHelperTest, PaymentDateIsADateValueOrEmptyText)
{
    DocumentSchema document = receipt("10", nullptr);
    EXPECT_EQ(valueOf(document, "paid", false), QVariant(QString()));
    const QDateTime paid(QDate(2024, 4, 2), QTime(0, 0));
    document.setPaymentDate(paid);
    // The column hands on the date itself, not a text; formatting it is left to whoever writes the
    // cell.
    EXPECT_EQ(valueOf(document, "paid", false), QVariant(paid));
}

// The rows' titles are the documents' own, for the first rows looked up one by one and for the rest once
// all records of a kind came in one fetch: a record marked deleted and a uid of no record give none.
TEST_F(ColumnsConfigExportHelperTest, SharedTitlesAreTheDocumentsOwnBeforeAndAfterTheFetchOfAll)
{
    QList<DocumentSchema> documents;
    for (int i = 0; i < 40; ++i)
        documents.append(receipt("10", nullptr, u"Supplier %1"_s.arg(i), u"Category %1"_s.arg(i)));
    // Each kind of gap occurs once near the start and once late in the list, so both ways of
    // looking up titles meet it.
    for (const int i : {3, 30}) {
        zqGetRecord<ContactSchema>(main.get(), documents[i].contact())->setDeleted_(true);
        zqGetRecord<CategorySchema>(main.get(), documents[i].category())->setDeleted_(true);
    }
    for (const int i : {5, 35}) {
        documents[i].setContact(u"no-such-contact"_s);
        documents[i].setCategory(u"no-such-category"_s);
    }
    // A row with no contact uid at all, which keeps its category; hence the separate test for 36
    // on the contact only.
    documents[36].setContact(QString());
    ZRSharedRowFacts shared;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        const DocumentSchema &document = documents[i];
        EXPECT_EQ(shared.contactTitle(document), document.zqContactTitle());
        EXPECT_EQ(shared.categoryTitle(document), document.zqCategoryTitle());
        const bool gone = i == 3 || i == 5 || i == 30 || i == 35;
        // Equality alone would also hold if both sides were empty, so the presence of a title is
        // checked on its own.
        EXPECT_EQ(shared.contactTitle(document).has_value(), !gone && i != 36);
        EXPECT_EQ(shared.categoryTitle(document).has_value(), !gone);
    }
}

} // namespace
