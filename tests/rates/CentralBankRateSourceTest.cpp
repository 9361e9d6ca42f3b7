// SPDX-License-Identifier: AGPL-3.0-or-later
#include "RateStubServer.h"
#include "rates/ExchangeRateError.h"
#include "rates/ExchangeRateSource.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CentralBankRateSourceTest, ReadsTheDailyFile)
{
    const CentralBankRateSource source(QUrl(u"https://rates.example/stats/"_s));
    // The bytes are passed in directly, so no request is made. The answer is one line per
    // currency, code and value separated by a tab.
    EXPECT_EQ(source.ratesText(RateStubServer::recorded("eurofxref-daily.xml"), u"2024-03-05"_s),
              u"USD\t1.0854\nJPY\t162.73\nCHF\t0.9605\n"_s);
    // The day of publication answers for later days until the next fixing.
    EXPECT_EQ(source.ratesText(RateStubServer::recorded("eurofxref-daily.xml"), u"2024-03-06"_s),
              u"USD\t1.0854\nJPY\t162.73\nCHF\t0.9605\n"_s);
}

TEST(CentralBankRateSourceTest, ReadsADayOfTheHistoryAndTheLastFixingBeforeAWeekend)
{
    const CentralBankRateSource source(QUrl(u"https://rates.example/stats/"_s));
    const QByteArray history = RateStubServer::recorded("eurofxref-hist-90d.xml");
    EXPECT_EQ(source.ratesText(history, u"2024-03-04"_s), u"USD\t1.0853\nCHF\t0.9587\n"_s);
    // 3 March 2024 is a Sunday, so the answer comes from an earlier fixing and differs from the
    // values of Monday the 4th.
    EXPECT_EQ(source.ratesText(history, u"2024-03-03"_s), u"USD\t1.0830\nCHF\t0.9565\n"_s);
    // A day with no fixing on or before it in the file gives an empty text, not an exception.
    EXPECT_EQ(source.ratesText(history, u"2024-02-29"_s), QString());
}

TEST(CentralBankRateSourceTest, DamagedFileIsAParsingError)
{
    const CentralBankRateSource source(QUrl(u"https://rates.example/stats/"_s));
    // The first 400 bytes end inside the XML document, which must raise an error and not yield a
    // partial table.
    const QByteArray cut = RateStubServer::recorded("eurofxref-hist-90d.xml").left(400);
    EXPECT_THROW(source.ratesText(cut, u"2024-03-04"_s), ExchangeRateError);
}

TEST(CentralBankRateSourceTest, TodayAsksForTheDailyFileEarlierDaysForTheHistory)
{
    // The address has no trailing slash here, unlike in the tests above; the expected URLs still
    // have exactly one slash before the file name.
    const CentralBankRateSource source(QUrl(u"https://rates.example/stats"_s));
    EXPECT_EQ(source.requestUrl(QDate::currentDate().toString(Qt::ISODate)).toString(),
              u"https://rates.example/stats/eurofxref-daily.xml"_s);
    EXPECT_EQ(source.requestUrl(u"2024-03-04"_s).toString(),
              u"https://rates.example/stats/eurofxref-hist-90d.xml"_s);
}
