// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoGross.h"

#include "SidebarTestSupport.h"
#include "foundation/ui/ZRBasicControls.h"

#include <QLabel>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Drives the gross panel inside a sidebar and compares what it shows with what the document
// stores. Tests change the document through its schema, save, and settle before they read the
// panel. setAmounts also plants a known rate and date, so a test can tell a rate that was replaced
// from one that was kept. The cases cover foreign currencies, typed amounts, refused input,
// locking and highlighting.
class ZRInfoGrossTest : public SidebarFixture
{
protected:
    // A currency that is not the library's.
    QString foreignCode() { return document().defaultCurrencyCode() == u"USD"_s ? u"CHF"_s : u"USD"_s; }

    // Settles before the lookup, so the panel returned reflects the latest save. Call it again
    // after makeSidebar() instead of keeping the old pointer.
    ZRInfoGross *grossPanel()
    {
        settle();
        return panel<ZRInfoGross>();
    }

    // A null pointer stores no amount at all, which differs from "0". The return type must stay
    // void, because ASSERT_TRUE returns from the function on failure.
    void setAmounts(const char *gross, const char *amount)
    {
        DocumentSchema shown = document();
        shown.setGross(gross ? Decimal::fromString(QString::fromLatin1(gross)) : std::nullopt);
        shown.setAmount(amount ? Decimal::fromString(QString::fromLatin1(amount)) : std::nullopt);
        // The rate of 2 with a valid date is a marker: a rate by hand replaces the value and
        // clears the date.
        shown.setExchangeRate(Decimal::fromString(u"2"));
        shown.setExchangeRateDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        ASSERT_TRUE(moc->save());
    }
};

} // namespace

TEST_F(ZRInfoGrossTest, ConvertedAmountShowsForAnotherOrNoCurrencyWithANoteUntilARateIsKnown)
{
    makeSidebar();
    ZRInfoGross *gross = grossPanel();
    ASSERT_TRUE(gross);
    EXPECT_FALSE(gross->showsConvertedAmount());
    // Measured while the document is in the library's currency, as the baseline for the growth
    // check below.
    const int libraryCurrencyHeight = gross->view()->height();

    DocumentSchema shown = document();
    shown.setCurrencyCode(foreignCode());
    ASSERT_TRUE(moc->save());
    settle();
    EXPECT_TRUE(gross->showsConvertedAmount());
    EXPECT_GT(gross->view()->height(), libraryCurrencyHeight) << "the panels below move down";
    EXPECT_TRUE(gross->grossDetailsLabel()->text().startsWith(u"No exchange rate known yet"_s))
        << gross->grossDetailsLabel()->text().toStdString();

    // A document without a currency is treated like a foreign one, so the converted amount stays
    // visible.
    shown.setCurrencyCode(QString());
    ASSERT_TRUE(moc->save());
    settle();
    EXPECT_TRUE(gross->showsConvertedAmount());
}

TEST_F(ZRInfoGrossTest, TypedAmountInTheLibraryCurrencyBecomesARateByHand)
{
    DocumentSchema shown = document();
    shown.setCurrencyCode(foreignCode());
    ASSERT_TRUE(moc->save());
    // Starts with a gross of 100 and no converted amount, so the amount checked below can come
    // from the typing alone.
    setAmounts("100", nullptr);
    makeSidebar();
    ZRTextField *field = grossPanel()->amountTextField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, u"92.50"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(document().amount(), Decimal::fromString(u"92.50"));
    // The rate is amount divided by gross: 92.50 / 100 = 0.925, in place of the planted 2.
    EXPECT_EQ(document().exchangeRate(), Decimal::fromString(u"0.925"));
    // An invalid date goes with a rate entered by hand; setAmounts had stored a valid one.
    EXPECT_FALSE(document().exchangeRateDate().isValid());
    settle();
    EXPECT_TRUE(grossPanel()->grossDetailsLabel()->text().contains(u"entered by hand"_s));
}

// A gross typed with more digits than an amount shows is stored as the field then shows it.
TEST_F(ZRInfoGrossTest, TypedGrossIsStoredAsItShows)
{
    makeSidebar();
    ZRTextField *field = grossPanel()->grossTextField();
    field->setFocus();
    field->selectAll();
    // The typed text has a group separator and three decimals. 1,234.567 is read as 1234.567 and
    // rounded to 1234.57 before it is stored, so the document and the field agree.
    QTest::keyClicks(field, u"1,234.567"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(document().gross(), Decimal::fromString(u"1234.57"));
    settle();
    EXPECT_EQ(grossPanel()->grossTextField()->text(), u"1,234.57"_s);
}

// Each case must leave the planted rate and its date as they were. Zero, negative and absent
// amounts give no usable quotient, and the last case has good amounts but a locked document.
TEST_F(ZRInfoGrossTest, RateByHandNeedsPositiveAmountsAndAnUnlockedDocument)
{
    struct KeptCase {
        const char *name;
        const char *gross;
        const char *amount;
        bool locked;
    };

    const KeptCase cases[] = {
        {"ZeroGross", "0", "92.50", false},
        {"NegativeAmount", "100", "-92.50", false},
        {"NoAmount", "100", nullptr, false},
        {"NoGross", nullptr, "92.50", false},
        {"Locked", "100", "92.50", true},
    };
    makeSidebar();
    for (const KeptCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Mode and confirmation are reset before the amounts are written, so a case does not
        // inherit the lock of the one before it and the order of the table does not matter.
        settings().setSRevisionSafetyMode(0);
        DocumentSchema shown = document();
        shown.setConfirmed(false);
        ASSERT_TRUE(moc->save());
        setAmounts(c.gross, c.amount);
        if (c.locked)
            lockDocument();
        // Called directly rather than by typing, so the refusal is tested in the method itself and
        // not in a disabled field.
        grossPanel()->doSetAmount();
        // Without the lock, the last case would give 92.50 / 100 = 0.925 here.
        EXPECT_EQ(document().exchangeRate(), Decimal::fromString(u"2"));
        EXPECT_TRUE(document().exchangeRateDate().isValid());
    }
}

// A confirmed document under revision safety takes no typing anywhere in the amount panel; the derived
// net looks as locked as the gross beside it, rather than as a field whose typing would be dropped.
TEST_F(ZRInfoGrossTest, LockedDocumentShowsNoFieldThatSeemsToTakeInput)
{
    makeSidebar();
    setAmounts("107", "107");
    lockDocument();
    ZRInfoGross *gross = grossPanel();
    auto *net = gross->view()->findChild<ZRTextField *>(u"netField"_s);
    ASSERT_NE(net, nullptr);
    for (const char *name : {"grossField", "netField"}) {
        SCOPED_TRACE(name);
        auto *field = gross->view()->findChild<ZRTextField *>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->isEnabled());
        // Comparing with the text from before the key press keeps the check independent of how the
        // amounts are formatted.
        const QString before = field->text();
        QTest::keyClicks(field, u"9"_s);
        EXPECT_EQ(field->text(), before);
    }
    // Leaving revision safety is enough to lift the lock. The net field is then enabled but
    // read-only, since it is derived and not typed.
    settings().setSRevisionSafetyMode(0);
    ASSERT_TRUE(moc->save());
    // The sidebar is made anew, so the panel and the field are looked up again.
    makeSidebar();
    gross = grossPanel();
    net = gross->view()->findChild<ZRTextField *>(u"netField"_s);
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->isEnabled());
    EXPECT_TRUE(net->isReadOnly());
}

TEST_F(ZRInfoGrossTest, GrossFieldLightsUpForTheGrossAmountOnly)
{
    makeSidebar();
    ZRInfoGross *gross = grossPanel();
    // The style's standard palette supplies the expected plain colour, so the test does not fix a
    // colour of its own.
    const QColor usual = gross->grossTextField()->style()->standardPalette().color(QPalette::Base);
    gross->setValueHighlight(u"gross"_s, Qt::yellow);
    EXPECT_EQ(gross->grossTextField()->palette().color(QPalette::Base), QColor(Qt::yellow));
    // A highlight for another value also takes the earlier one off the gross field.
    gross->setValueHighlight(u"date"_s, Qt::yellow);
    EXPECT_EQ(gross->grossTextField()->palette().color(QPalette::Base), usual);
}
