// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateService.h"

#include "RateStubServer.h"
#include "RateTestSupport.h"
#include "foundation/ZqMainSync.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Made only of characters that a URL query carries unescaped, so target() can insert it as it is
// and a plain text search finds it in a log line.
constexpr const char *token = "q4Rk8.Tz2Lm-Wn6Yp0Vx3J";

// The test framework builds a new fixture for each test, so request counts start at zero and the
// cache folder starts empty.
class ExchangeRateServiceTest : public ::testing::Test
{
protected:
    // Points the service at the stub and the temporary folder. The stub speaks plain HTTP, so
    // without the loopback flag the service would refuse to ask it; tests change single fields of
    // the returned copy.
    ExchangeRateServiceOptions options()
    {
        ExchangeRateServiceOptions made;
        made.serviceAddress = stub.address();
        made.serviceToken = QString::fromLatin1(token);
        made.cacheFolder = cache.path();
        made.allowPlainHttpToLoopbackForTests = true;
        return made;
    }

    // Builds the key under which the stub looks up its answer and counts requests. It has to match
    // path and query exactly, including the order of the parameters; a request with no entry is
    // answered with 404.
    static QByteArray target(const QString &key)
    {
        return "/exchangerate?t=" + QByteArray(token) + "&date=" + key.toLatin1();
    }

    // Local time, far enough from midnight that the day is not in doubt.
    static QDateTime noonOf(QDate day) { return QDateTime(day, QTime(12, 0)); }

    // Counts back from today, because the rule for cache files depends on their age and a fixed
    // date would not stay recent.
    static QString keyDaysAgo(int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate); }

    // The file is named by the bare day key, without a suffix, which is the name the service looks
    // for.
    void writeCacheFile(const QString &key, const QByteArray &table)
    {
        QFile file(QDir(cache.path()).filePath(key));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }

    RateStubServer stub;
    QTemporaryDir cache;
};

// A table value is the amount of a currency for one euro, so its way to the euro is the
// reciprocal. Dividing with Decimal here gives the same rounding as the service, which lets the
// tests compare exactly. The text must be a valid number, as the parsed result is dereferenced
// unchecked.
Decimal oneOver(const char *value)
{
    return Decimal::fromInt64(1) / *Decimal::fromString(QString::fromLatin1(value));
}

} // namespace

TEST_F(ExchangeRateServiceTest, FetchesTheRecordedTableAndAnswersLaterAsksFromMemory)
{
    stub.answers[target(u"2024-03-05"_s)] = {200, RateStubServer::recorded("table-2024-03-05.txt")};
    ExchangeRateService service(options());
    const auto result = fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)));
    ASSERT_TRUE(result && std::holds_alternative<ExchangeRate>(*result));
    const ExchangeRate &rate = std::get<ExchangeRate>(*result);
    EXPECT_EQ(rate.rate, oneOver("1.08"));
    EXPECT_EQ(rate.date, noonOf(QDate(2024, 3, 5)));
    EXPECT_EQ(rate.fromCurrency, u"USD"_s);
    EXPECT_EQ(rate.toCurrency, u"EUR"_s);
    // Goes through the euro: 1 / 1.08 * 0.95 is about 0.8796. The table fetched for USD to EUR
    // serves this pair too, since a whole day is kept and not a single rate.
    EXPECT_EQ(service.cachedExchangeRate(u"USD"_s, u"CHF"_s, noonOf(QDate(2024, 3, 5))),
              oneOver("1.08") * *Decimal::fromString(u"0.95"))
        << "CR LF lines and a third field";
    // 23:00 falls on the same day key as noon, so the request count stays at one although both the
    // time and the currency differ.
    ASSERT_TRUE(fetchNow(service, u"CHF"_s, u"EUR"_s, QDateTime(QDate(2024, 3, 5), QTime(23, 0))));
    EXPECT_EQ(stub.requestCount(), 1);
}

TEST_F(ExchangeRateServiceTest, FailuresNameNeitherAddressNorToken)
{
    // Created before the service, so that it is already in place when the request fails.
    ZqLogRecorder log;
    ExchangeRateService service(options());
    // Nothing is scripted for this day, so the stub answers 404, and that status has to show up in
    // the message.
    const auto result = fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)));
    ASSERT_EQ(errorCaseOf(result), ExchangeRateError::Case::networkError);
    const QString message = std::get<ExchangeRateError>(*result).message();
    EXPECT_TRUE(message.startsWith(u"Network error: "_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"404"_s)) << message.toStdString();
    // The port is searched for because it would betray the address in whatever form a line spelled
    // it.
    const QString port = QString::number(stub.address().port());
    for (const ZqLogRecorder::Line &line : log.lines()) {
        EXPECT_FALSE(line.message.contains(QString::fromLatin1(token))) << line.message.toStdString();
        EXPECT_FALSE(line.message.contains(port)) << line.message.toStdString();
    }
    EXPECT_FALSE(message.contains(QString::fromLatin1(token)));
}

TEST_F(ExchangeRateServiceTest, EmptyAnswerIsNoDataAndIsAskedForAgain)
{
    stub.answers[target(u"2024-03-05"_s)] = {200, QByteArray()};
    ExchangeRateService service(options());
    EXPECT_EQ(errorCaseOf(fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)))),
              ExchangeRateError::Case::noDataAvailable);
    // The same ask again: an empty answer is not remembered, so a second request goes out and a
    // table published later can still be found.
    EXPECT_EQ(errorCaseOf(fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)))),
              ExchangeRateError::Case::noDataAvailable);
    EXPECT_EQ(stub.requestCount(), 2);
    EXPECT_FALSE(service.cachedRatesText(u"2024-03-05"_s));
}

TEST_F(ExchangeRateServiceTest, InvalidUtf8OrAZeroValueIsAParsingError)
{
    // The bytes FF and FE never occur in UTF-8. The good USD line before them does not save the
    // answer; it is refused as a whole and not cached. The second table is readable text and fails
    // on its value, as zero has no reciprocal.
    stub.answers[target(u"2024-03-04"_s)] = {200, QByteArray("USD\t1.08\n\xff\xfe")};
    stub.answers[target(u"2024-03-05"_s)] = {200, QByteArray("USD\t0\n")};
    ExchangeRateService service(options());
    EXPECT_EQ(errorCaseOf(fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 4)))),
              ExchangeRateError::Case::parsingError);
    EXPECT_FALSE(service.cachedRatesText(u"2024-03-04"_s));
    EXPECT_EQ(errorCaseOf(fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)))),
              ExchangeRateError::Case::parsingError);
}

TEST_F(ExchangeRateServiceTest, DiskServesOnlyDaysAtLeastSixDaysOld)
{
    // Both files say 2 while the stub says 4, so the rate shows its source: 1 / 2 = 0.5 comes from
    // disk, 1 / 4 = 0.25 from the network.
    writeCacheFile(keyDaysAgo(7), "USD\t2\n");
    writeCacheFile(keyDaysAgo(5), "USD\t2\n");
    stub.answers[target(keyDaysAgo(5))] = {200, "USD\t4\n"};
    ExchangeRateService service(options());
    const auto old = fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate::currentDate().addDays(-7)));
    ASSERT_TRUE(old && std::holds_alternative<ExchangeRate>(*old));
    EXPECT_EQ(std::get<ExchangeRate>(*old).rate, *Decimal::fromString(u"0.5"));
    // The seven-day-old file was enough. The five-day-old one below is passed over, which brings
    // the count to one.
    EXPECT_EQ(stub.requestCount(), 0);
    const auto recent = fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate::currentDate().addDays(-5)));
    ASSERT_TRUE(recent && std::holds_alternative<ExchangeRate>(*recent));
    EXPECT_EQ(std::get<ExchangeRate>(*recent).rate, *Decimal::fromString(u"0.25"));
    EXPECT_EQ(stub.requestCount(), 1);
}

TEST_F(ExchangeRateServiceTest, FetchedTableIsWrittenToItsDayFile)
{
    stub.answers[target(u"2024-03-05"_s)] = {200, "USD\t1.08\n"};
    {
        ExchangeRateService service(options());
        ASSERT_TRUE(fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5))));
        // The day file is written on the worker pool, so the test waits for the pool before it
        // reads the file.
        zqWorkerPool()->waitForDone();
    }
    QFile file(QDir(cache.path()).filePath(u"2024-03-05"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("USD\t1.08\n"));
    // A new service has nothing in memory, and no fetch is made here, so the rate can only come
    // from the day file. The day is long past the six-day limit.
    ExchangeRateService restarted(options());
    EXPECT_EQ(restarted.cachedExchangeRate(u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5))), oneOver("1.08"));
}

TEST_F(ExchangeRateServiceTest, TenConcurrentAsksForOneDaySendOneRequest)
{
    stub.answers[target(u"2024-03-05"_s)] = {200, "USD\t1.08\n"};
    ExchangeRateService service(options());
    int answered = 0;
    // The loop processes no events between the asks, so all ten are pending together and have to
    // share one request. Each callback must still run once.
    for (int ask = 0; ask < 10; ++ask) {
        service.fetchExchangeRate(u"USD"_s,
                                  u"EUR"_s,
                                  noonOf(QDate(2024, 3, 5)),
                                  nullptr,
                                  [&](const auto &result) {
                                      EXPECT_TRUE(std::holds_alternative<ExchangeRate>(result));
                                      ++answered;
                                  });
    }
    // Replies arrive through the event loop, which the test has to drive itself. The limit of 20
    // seconds turns a lost callback into a failed count instead of a hang.
    const QDeadlineTimer deadline(20000);
    while (answered < 10 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(answered, 10);
    EXPECT_EQ(stub.requestCount(), 1);
}

TEST_F(ExchangeRateServiceTest, RefusesWithoutARequest)
{
    ExchangeRateService service(options());
    // Fetching a currency against itself is an error, while the cached lookup below answers 1 for
    // the same pair without needing a table.
    EXPECT_EQ(errorCaseOf(fetchNow(service, u"EUR"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)))),
              ExchangeRateError::Case::sameCurrency);
    EXPECT_EQ(service.cachedExchangeRate(u"EUR"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5))),
              Decimal::fromInt64(1));

    // The same stub address with the loopback flag off: it is refused before anything is sent, and
    // the refusal is reported as invalidCurrencyCode although both codes are well formed.
    ExchangeRateServiceOptions plainHttp = options();
    plainHttp.allowPlainHttpToLoopbackForTests = false;
    ExchangeRateService refusing(plainHttp);
    EXPECT_EQ(errorCaseOf(fetchNow(refusing, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)))),
              ExchangeRateError::Case::invalidCurrencyCode);
    // Both services point at the same stub, so this covers the refusals of both.
    EXPECT_EQ(stub.requestCount(), 0);
}

TEST_F(ExchangeRateServiceTest, AnswerLargerThanOneMebibyteIsRefused)
{
    // Nine bytes times 130000 is 1170000, above the limit of 1048576. Each line is valid, so size
    // is the only ground for refusal.
    stub.answers[target(u"2024-03-05"_s)] = {200, QByteArray("USD\t1.08\n").repeated(130000)};
    ExchangeRateService service(options());
    EXPECT_EQ(errorCaseOf(fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 5)))),
              ExchangeRateError::Case::networkError);
    EXPECT_FALSE(service.cachedRatesText(u"2024-03-05"_s));
}

TEST_F(ExchangeRateServiceTest, DateKeyIsTheLocalCalendarDay)
{
    // Must be set before the times below are built, since they are in local time. Tokyo is nine
    // hours ahead, so 00:30 on 5 March is 15:30 UTC on 4 March.
    const TimeZoneScope tokyo("Asia/Tokyo");
    const QDateTime halfPastMidnight(QDate(2024, 3, 5), QTime(0, 30));
    EXPECT_EQ(ExchangeRateService::dateKey(halfPastMidnight), u"2024-03-05"_s);
    // The UTC value names the same instant but carries the date of 4 March, so the key has to be
    // taken after converting back to local time.
    EXPECT_EQ(ExchangeRateService::dateKey(halfPastMidnight.toUTC()), u"2024-03-05"_s);
    stub.answers[target(u"2024-03-05"_s)] = {200, "USD\t1.08\n"};
    ExchangeRateService service(options());
    EXPECT_TRUE(fetchNow(service, u"USD"_s, u"EUR"_s, halfPastMidnight));
    EXPECT_EQ(stub.requests.value(target(u"2024-03-05"_s)), 1);
}

TEST_F(ExchangeRateServiceTest, CentralBankFilesThroughTheStub)
{
    stub.answers["/stats/eurofxref-hist-90d.xml"] = {200, RateStubServer::recorded("eurofxref-hist-90d.xml")};
    ExchangeRateServiceOptions centralBank = options();
    // With no service address the central bank is used instead. The day asked for is in the past,
    // so the history file is requested, not the daily one.
    centralBank.serviceAddress = QUrl();
    centralBank.centralBankAddress = QUrl(stub.address().toString() + u"/stats/"_s);
    ExchangeRateService service(centralBank);
    const auto result = fetchNow(service, u"USD"_s, u"EUR"_s, noonOf(QDate(2024, 3, 4)));
    ASSERT_TRUE(result && std::holds_alternative<ExchangeRate>(*result));
    EXPECT_EQ(std::get<ExchangeRate>(*result).rate, oneOver("1.0853"));
    EXPECT_EQ(stub.requestCount(), 1);
}
