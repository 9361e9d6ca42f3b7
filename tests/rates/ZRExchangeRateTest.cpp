// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ZRExchangeRate.h"

#include "ModelTestSupport.h"
#include "RateStubServer.h"
#include "RateTestSupport.h"
#include "model/AppWorkspace.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "support/ZqLogRecorder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A EUR library with automatic rates and one stored USD receipt of 5 March 2024, and the rate update
// installed against the stub.
class ZRExchangeRateTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        workspace->setDefaultCurrency(u"EUR"_s);
        zqSetWorkspace(*main, workspace);
        settings().setSExchangeRate(true);
        DocumentSchema receipt = DocumentSchema::zqCreateDocument(*main);
        receipt.setCurrencyCode(u"USD"_s);
        receipt.setDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        uid = receipt.uid();
        ASSERT_TRUE(main->save());
        // One line per currency: the code, a tab and the units of it that one EUR buys. Only this
        // day has an answer; a request for another date gets 404.
        stub.answers["/exchangerate?date=2024-03-05"] = {200, "USD\t1.08\nCHF\t0.95\n"};
        ExchangeRateServiceOptions options;
        options.serviceAddress = stub.address();
        options.cacheFolder = cache.path();
        options.allowPlainHttpToLoopbackForTests = true;
        rates = std::make_unique<ZRExchangeRate>(options);
    }

    SettingsSchema settings() { return SettingsSchema::zqSingleton(*main); }

    DocumentSchema receipt() { return *zqGetRecord<DocumentSchema>(main.get(), uid); }

    // The next update's end: whether it wrote.
    std::optional<bool> updateEnded(QSignalSpy &ended)
    {
        // The signal may have come before this call. QSignalSpy::wait only reports a new emission,
        // so waiting without the check could time out on an update that had already ended.
        if (ended.isEmpty() && !ended.wait(20000))
            return std::nullopt;
        // Takes the entry out of the spy, so that a second call waits for the next update instead
        // of reading this one again.
        return ended.takeFirst().at(1).toBool();
    }

    std::shared_ptr<AppWorkspace> workspace = std::make_shared<AppWorkspace>();
    RateStubServer stub;
    QTemporaryDir cache;
    // Declared after the stub and the cache folder, so it is destroyed before them and does not
    // outlive what its options point to.
    std::unique_ptr<ZRExchangeRate> rates;
    QString uid;
};

} // namespace

// The table says 1.08 USD for one EUR, so the stored rate is the inverse, 1 / 1.08 = 0.9259...,
// and 10.00 USD become 9.259..., rounded to 9.26 EUR. The spy must exist before the gross is set,
// because that setter starts the update.
TEST_F(ZRExchangeRateTest, ChangedGrossGetsTheRateAndTheConvertedAmountSaved)
{
    QSignalSpy ended(rates.get(), &ZRExchangeRate::asyncUpdateEnded);
    receipt().setZqGross(Decimal::fromString(u"10.00"));
    EXPECT_EQ(updateEnded(ended), true);
    DocumentSchema updated = receipt();
    EXPECT_EQ(updated.exchangeRate(), Decimal::fromInt64(1) / *Decimal::fromString(u"1.08"));
    EXPECT_EQ(updated.amount(), Decimal::fromString(u"9.26"));
    EXPECT_EQ(updated.exchangeRateDate(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(updated.object()->isUpdated()) << "the write-back is saved";
}

// Each case starts an update for USD on 5 March 2024 and then makes its answer unfit: the document
// is now in CHF, dated 6 March or locked. The update must still announce its end, with false, and
// leave both rate and amount empty.
TEST_F(ZRExchangeRateTest, RateForAnOutdatedCurrencyDayOrALockedDocumentIsDropped)
{
    struct StaleCase {
        const char *name;
        std::function<void(DocumentSchema &document, SettingsSchema settings)> changeMeanwhile;
    };

    const StaleCase cases[] = {
        {"CurrencyChanged",
         [](DocumentSchema &document, SettingsSchema) { document.setCurrencyCode(u"CHF"_s); }},
        {"DayChanged",
         [](DocumentSchema &document, SettingsSchema) {
             document.setDate(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
         }},
        {"Locked",
         [](DocumentSchema &document, SettingsSchema settings) {
             // The lock takes both steps: the library's revision safety mode and the confirmed
             // flag on the document.
             settings.setSRevisionSafetyMode(1);
             document.setConfirmed(true);
         }},
    };
    for (const StaleCase &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy ended(rates.get(), &ZRExchangeRate::asyncUpdateEnded);
        DocumentSchema document = receipt();
        document.setZqGross(Decimal::fromString(u"10.00"));
        // The answer is still on its way: the document changes first, with plain setters that start no
        // update of their own.
        c.changeMeanwhile(document, settings());
        // Network answers come in through the event loop, which updateEnded runs while it waits.
        // The changed document is therefore saved before the answer is looked at.
        ASSERT_TRUE(main->save());
        EXPECT_EQ(updateEnded(ended), false);
        EXPECT_FALSE(receipt().exchangeRate());
        EXPECT_FALSE(receipt().amount());
        // Back to the start for the next case.
        settings().setSRevisionSafetyMode(0);
        DocumentSchema reset = receipt();
        reset.setConfirmed(false);
        reset.setCurrencyCode(u"USD"_s);
        reset.setDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        // Clears the gross through the plain setter, which starts no update. Setting 10.00 in the
        // next case is then a real change again.
        reset.setGross(std::nullopt);
        ASSERT_TRUE(main->save());
        rates->exchangeService().storeRatesText(QString(), u"2024-03-05"_s);
    }
}

// True from updateExchangeRateFromCache here means that nothing is left to fetch, not that a rate
// was found: no table has been stored, and the document's rate stays empty. Both reasons are
// tried, first the setting turned off, then a document in the library's own EUR.
TEST_F(ZRExchangeRateTest, AutomaticRatesOffOrLibraryCurrencyChangesNothing)
{
    ZqLogRecorder log;
    settings().setSExchangeRate(false);
    DocumentSchema document = receipt();
    EXPECT_TRUE(rates->updateExchangeRateFromCache(document));
    rates->asyncUpdateExchangeRateForDocument(document);
    settings().setSExchangeRate(true);
    document.setCurrencyCode(u"EUR"_s);
    EXPECT_TRUE(rates->updateExchangeRateFromCache(document));
    rates->asyncUpdateExchangeRateForDocument(document);
    // Gives a request started by mistake the chance to go out before the stub's count is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(document.exchangeRate());
    EXPECT_EQ(stub.requestCount(), 0);
    // Both update calls run for the EUR document, yet one line is expected, so only one of them
    // may log it. The comparison adds 1 for an equal message and 0 for another.
    int noUpdateLines = 0;
    for (const ZqLogRecorder::Line &line : log.lines())
        noUpdateLines +=
            line.message == u"#exchange No exchange rate update needed for document with ID: "_s + uid;
    EXPECT_EQ(noUpdateLines, 1) << "only for the library currency, not for automatic rates off";
}

// The cache update never asks the server: without a table for the document's day it returns false
// and leaves the rate empty. Once the text is stored under 2024-03-05, the same call succeeds and
// 10.00 / 1.08 gives 9.26.
TEST_F(ZRExchangeRateTest, UpdateFromCacheNeedsTheDaysTable)
{
    DocumentSchema document = receipt();
    document.setGross(Decimal::fromString(u"10.00"));
    EXPECT_FALSE(rates->updateExchangeRateFromCache(document));
    EXPECT_FALSE(document.exchangeRate());
    rates->exchangeService().storeRatesText(u"USD\t1.08\n"_s, u"2024-03-05"_s);
    EXPECT_TRUE(rates->updateExchangeRateFromCache(document));
    EXPECT_EQ(document.amount(), Decimal::fromString(u"9.26"));
    EXPECT_EQ(stub.requestCount(), 0);
}
