// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTaxValues.h"

#include "SidebarTestSupport.h"
#include "foundation/ui/ZRBasicControls.h"
#include "model/TaxRate.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Drives the sidebar's tax panel against a stored document. Each test first saves its rates and,
// where needed, a receipt, because makeSidebar() comes after both and the panel is then fetched
// through taxPanel(). Buttons, fields or direct calls change the tax, and the checks mostly read
// the document record again, so they cover the write and not just the display.
class ZRInfoTaxValuesTest : public SidebarFixture
{
protected:
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void setRates(const std::vector<double> &rates)
    {
        TaxRates list;
        for (double rate : rates)
            list.emplace(zqTaxRateKey(rate), TaxRate(rate));
        settings().setZqTaxRates(list);
        ASSERT_TRUE(moc->save());
    }

    // Settles before the lookup, so that pending work on the panels is done when the pointer is
    // taken.
    ZRInfoTaxValues *taxPanel()
    {
        settle();
        return panel<ZRInfoTaxValues>();
    }

    // Dereferences the parsed optional without a check, so the text must be a valid decimal.
    static Decimal number(const char *text) { return *Decimal::fromString(QString::fromLatin1(text)); }

    // Gross 119.00 with tax details 7 % 7.00, 16 % 16.00 and 19 % 19.00.
    void storeReceipt()
    {
        DocumentSchema shown = document();
        shown.setGross(number("119.00"));
        shown.zqSetTaxDetailWithPercent(7, number("7.00"));
        shown.zqSetTaxDetailWithPercent(16, number("16.00"));
        shown.zqSetTaxDetailWithPercent(19, number("19.00"));
        // Brings the document's tax in line with its details: 7.00 + 16.00 + 19.00 = 42.00, the
        // sum the locked test expects to survive.
        shown.zqTaxUpdateSum();
        ASSERT_TRUE(moc->save());
    }

    // Compares doubles exactly. A rate without a row gives the row count, one past the last valid
    // row, so callers pass only rates they have set.
    int rowOf(ZRInfoTaxValues *tax, double rate)
    {
        const std::vector<double> rates = tax->taxRates();
        return int(std::find(rates.begin(), rates.end(), rate) - rates.begin());
    }
};

} // namespace

TEST_F(ZRInfoTaxValuesTest, RowsFollowTheLibraryRatesSmallestFirstWithOneKeyPerRate)
{
    // Given out of order, so the rows 5.5, 7, 19 can only come from sorting.
    setRates({19, 7, 5.5});
    makeSidebar();
    ZRInfoTaxValues *tax = taxPanel();
    ASSERT_EQ(tax->rowCount(), 3);
    const QString thinSpace(QChar(0x2009));
    EXPECT_EQ(tax->quickSetButton(0)->text(), u"5.5"_s + thinSpace + u"%"_s);
    EXPECT_EQ(tax->quickSetButton(1)->text(), u"7"_s + thinSpace + u"%"_s);
    EXPECT_EQ(tax->quickSetButton(2)->text(), u"19"_s + thinSpace + u"%"_s);
    // The key is the rate with four decimals and no point: 5.5 becomes 55000 and 19 becomes
    // 190000.
    EXPECT_EQ(formatTaxRate(19), u"190000"_s);
    EXPECT_EQ(formatTaxRate(7), u"70000"_s);
    EXPECT_EQ(formatTaxRate(5.5), u"55000"_s);
    EXPECT_FALSE(tax->sumLabel()->isHidden());
    EXPECT_GE(tax->view()->height(), 4 * tax->amountField(0)->sizeHint().height())
        << "three rows and the sum fit";
}

TEST_F(ZRInfoTaxValuesTest, RateThatWentThroughAFloatReadsBackItsAmount)
{
    setRates({7.7, 19});
    makeSidebar();
    ZRInfoTaxValues *tax = taxPanel();
    // As a float, 7.7 is about 7.6999998. Both spellings must end in one key, or the amount would
    // be stored under a rate that the row does not find.
    tax->setLocalTax(number("7.70"), double(7.7f));
    tax->doRefreshTaxes();
    EXPECT_EQ(document().taxForRate(7.7), number("7.70"));
    tax->handleUpdateTaxes();
    EXPECT_EQ(tax->localTaxValues().value(formatTaxRate(7.7)), number("7.70"));
    // One entry shows that the float value left no second key behind.
    EXPECT_EQ(tax->localTaxValues().size(), 1);
}

TEST_F(ZRInfoTaxValuesTest, QuickSetLeavesOnlyTheTaxTheGrossHoldsAtThatRate)
{
    setRates({7, 19});
    storeReceipt();
    makeSidebar();
    ZRInfoTaxValues *tax = taxPanel();
    // 119.00 gross at 19 % holds 119 × 19 / 119 = 19.00 tax. The 7 % and 16 % details go, even
    // though 16 % has no row here.
    tax->quickSetButton(rowOf(tax, 19))->click();
    const QList<TaxDetail> details = document().zqTaxDetailsList();
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.front().percent(), 19);
    EXPECT_EQ(details.front().amount(), number("19.00"));
    EXPECT_EQ(document().tax(), number("19.00"));
}

TEST_F(ZRInfoTaxValuesTest, EmptiedFieldRemovesItsDetailAndKeepsRatesTheLibraryDoesNotList)
{
    setRates({7, 19});
    storeReceipt();
    makeSidebar();
    ZRInfoTaxValues *tax = taxPanel();
    ZRTextField *sevenPercent = tax->amountField(rowOf(tax, 7));
    EXPECT_FALSE(sevenPercent->text().isEmpty());
    sevenPercent->setFocus();
    sevenPercent->selectAll();
    QTest::keyClick(sevenPercent, Qt::Key_Backspace);
    // Return commits the emptied field.
    QTest::keyClick(sevenPercent, Qt::Key_Return);
    EXPECT_FALSE(document().taxForRate(7));
    EXPECT_EQ(document().taxForRate(16), number("16.00"));
    // 16.00 + 19.00 remain; the 16 % detail has no row and must not be dropped with the 7 % one.
    EXPECT_EQ(document().tax(), number("35.00"));
}

TEST_F(ZRInfoTaxValuesTest, AtMostOneHundredRows)
{
    std::vector<double> rates;
    // Gives 150 distinct rates from 0.5 to 75, more than the panel may show.
    for (int rate = 1; rate <= 150; ++rate)
        rates.push_back(rate / 2.0);
    setRates(rates);
    makeSidebar();
    EXPECT_EQ(taxPanel()->rowCount(), ZRInfoTaxValues::maximumRows);
}

TEST_F(ZRInfoTaxValuesTest, LockedDocumentKeepsItsTax)
{
    setRates({7, 19});
    storeReceipt();
    lockDocument();
    makeSidebar();
    ZRInfoTaxValues *tax = taxPanel();
    EXPECT_FALSE(tax->quickSetButton(0)->isEnabled());
    // Called directly, past the disabled button, so the panel itself has to refuse the change.
    tax->doQuickSet(rowOf(tax, 19));
    // On an unlocked document an empty amount would remove the 7 % detail.
    tax->setLocalTax(std::nullopt, 7);
    tax->doRefreshTaxes();
    EXPECT_EQ(document().taxForRate(7), number("7.00"));
    EXPECT_EQ(document().tax(), number("42.00"));
}

TEST_F(ZRInfoTaxValuesTest, NoRatesShowNoRowsAndNoSum)
{
    setRates({});
    makeSidebar();
    ZRInfoTaxValues *tax = taxPanel();
    EXPECT_EQ(tax->rowCount(), 0);
    EXPECT_TRUE(tax->sumLabel()->isHidden());
}
