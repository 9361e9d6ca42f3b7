// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnsConfigExportHelper.h"

#include "ExportTestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

const QList<Decimal> rates = {*Decimal::fromString(u"7"), *Decimal::fromString(u"19")};

Decimal amount(const QVariant &value)
{
    EXPECT_EQ(value.metaType(), QMetaType::fromType<Decimal>());
    return value.value<Decimal>();
}

using ColumnsConfigExportHelperTest = ExportFixture;

TEST_F(ColumnsConfigExportHelperTest, PlainDocumentHasNoAmounts)
{
    DocumentSchema document = receipt("119", "19");
    document.setZqIsDocument(true);
    const QVariantMap values = ColumnsConfigExportHelper::valuesFor(document, false, rates);
    EXPECT_EQ(values.value(u"credit"_s), QVariant(u"Document"_s));
    for (const char *key : {"tax", "gross", "currency", "exchangeRate", "exchangeRateDate", "tax7", "tax19"})
        EXPECT_EQ(values.value(QString::fromLatin1(key)), QVariant(QString())) << key;
    EXPECT_EQ(values.value(u"type"_s), QVariant(u"row"_s));
}

TEST_F(ColumnsConfigExportHelperTest, SignNegatesExpensesButNotIncome)
{
    DocumentSchema expense = receipt("119", "19");
    const QVariantMap plain = ColumnsConfigExportHelper::valuesFor(expense, false, rates);
    const QVariantMap signedValues = ColumnsConfigExportHelper::valuesFor(expense, true, rates);
    for (const char *key : {"tax", "gross", "tax19"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(amount(signedValues.value(QString::fromLatin1(key))),
                  -amount(plain.value(QString::fromLatin1(key))));
    }
    EXPECT_EQ(amount(plain.value(u"gross"_s)).toString(), u"119"_s);
    EXPECT_FALSE(plain.contains(u"tax7"_s)); // no line at 7 %
    EXPECT_EQ(plain.value(u"credit"_s), QVariant(u"Expense"_s));

    expense.setCredit(true);
    const QVariantMap income = ColumnsConfigExportHelper::valuesFor(expense, true, rates);
    EXPECT_EQ(amount(income.value(u"gross"_s)).toString(), u"119"_s);
    EXPECT_EQ(income.value(u"credit"_s), QVariant(u"Income"_s));
}

TEST_F(ColumnsConfigExportHelperTest, ExchangeRateOnlyForForeignReceipts)
{
    DocumentSchema document = receipt("100", nullptr);
    document.setExchangeRate(Decimal::fromString(u"1.0825"));
    document.setExchangeRateDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc()));
    QVariantMap values = ColumnsConfigExportHelper::valuesFor(document, false, rates);
    EXPECT_EQ(values.value(u"exchangeRate"_s), QVariant(QString()));
    EXPECT_EQ(values.value(u"exchangeRateDate"_s), QVariant(QString()));

    document.setCurrencyCode(u"USD"_s);
    values = ColumnsConfigExportHelper::valuesFor(document, false, rates);
    EXPECT_EQ(values.value(u"exchangeRate"_s), QVariant(u"1.0825"_s));
    EXPECT_EQ(values.value(u"exchangeRateDate"_s), QVariant(u"2024-03-01 00:00:00 +0000"_s));
}

TEST_F(ColumnsConfigExportHelperTest, PaymentDateIsADateValueOrEmptyText)
{
    DocumentSchema document = receipt("10", nullptr);
    EXPECT_EQ(ColumnsConfigExportHelper::valuesFor(document, false, rates).value(u"paid"_s),
              QVariant(QString()));
    const QDateTime paid(QDate(2024, 4, 2), QTime(0, 0));
    document.setPaymentDate(paid);
    EXPECT_EQ(ColumnsConfigExportHelper::valuesFor(document, false, rates).value(u"paid"_s), QVariant(paid));
}

} // namespace
