// SPDX-License-Identifier: AGPL-3.0-or-later
// A document imported in another currency than the library's gets the rate of its day and the gross
// converted with it, from the central bank's file served on 127.0.0.1, and a second machine reads both
// back from the library folder.

#include "ImportLibraryFixture.h"
#include "RateStubServer.h"
#include "foundation/ZqJsonParser.h"
#include "import/ImportedDocumentRate.h"
#include "model/AppWorkspace.h"
#include "model/SettingsSchema.h"
#include "rates/ExchangeRateService.h"
#include "rates/ZRExchangeRate.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <QDirIterator>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace
{

QByteArray usdInvoice()
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Invoice 4711")
                   + MinimalPdf::text(72, 680, 12, "Date 2024-03-05")
                   + MinimalPdf::text(72, 660, 12, "Total 108.54 USD");
    return MinimalPdf::build({page});
}

// 1 / 1.0854, the central bank's USD rate of 5 March 2024, as the service divides it.
Decimal rateOfTheDay()
{
    return Decimal::fromInt64(1) / *Decimal::fromString(u"1.0854");
}

// As a sync tool brings a folder to another machine.
void copyFolder(const QString &source, const QString &target)
{
    QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString copy = target + path.mid(source.size());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy)) << path.toStdString();
    }
}

// A EUR library with automatic rates, and the application's rate updater asking the stub's central bank.
class ImportExchangeRateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stub.answers["/stats/eurofxref-hist-90d.xml"] = {200,
                                                         RateStubServer::recorded("eurofxref-hist-90d.xml")};
        ExchangeRateServiceOptions options;
        options.centralBankAddress = QUrl(stub.address().toString() + u"/stats/"_s);
        options.cacheFolder = cache.path();
        options.allowPlainHttpToLoopbackForTests = true;
        rates = std::make_unique<ZRExchangeRate>(options);
        fixture.open();
        makeEuroLibrary(fixture);
    }

    static void makeEuroLibrary(ImportLibraryFixture &library)
    {
        library.moc().performAndWait([&] {
            SettingsSchema settings = SettingsSchema::zqSingleton(library.moc());
            settings.setSCurrency(u"EUR"_s);
            settings.setSExchangeRate(true);
            zqWorkspace(library.moc())->setDefaultCurrency(u"EUR"_s);
            library.moc().save();
        });
    }

    // The one document once its rate has arrived.
    std::optional<DocumentSchema> documentWithRate()
    {
        std::optional<DocumentSchema> found;
        const bool arrived = QTest::qWaitFor(
            [&] {
                const QList<DocumentSchema> documents = fixture.documents();
                if (documents.size() == 1 && documents.first().exchangeRate())
                    found = documents.first();
                return found.has_value();
            },
            30000);
        EXPECT_TRUE(arrived) << fixture.documents().size() << " documents";
        return found;
    }

    // A document of 5 March 2024 in USD saved without a rate, as an import leaves it for its follow-up.
    QString savedUsdDocument()
    {
        QString uid;
        fixture.moc().performAndWait([&] {
            DocumentSchema document = zqCreateRecord<DocumentSchema>(fixture.moc());
            document.setCurrencyCode(u"USD"_s);
            document.setGross(Decimal::fromString(u"108.54"));
            document.setDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc()));
            uid = document.uid();
            fixture.moc().save();
        });
        return uid;
    }

    RateStubServer stub;
    QTemporaryDir cache;
    std::unique_ptr<ZRExchangeRate> rates;
    ImportLibraryFixture fixture;
};

} // namespace

TEST_F(ImportExchangeRateTest, ImportedUsdInvoiceGetsTheRateAndTheConvertedAmountOnBothMachines)
{
    const QString path = fixture.writeSource(u"invoice-usd.pdf"_s, usdInvoice());
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    const std::optional<DocumentSchema> imported = documentWithRate();
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->currencyCode(), u"USD"_s);
    EXPECT_EQ(imported->gross(), Decimal::fromString(u"108.54"));
    EXPECT_EQ(imported->exchangeRate(), rateOfTheDay());
    EXPECT_EQ(imported->amount(), Decimal::fromString(u"100.00"));
    EXPECT_EQ(stub.requestCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.moc().hasChanges(); }, 20000)) << "the rate is saved";
    fixture.close();

    ImportLibraryFixture second;
    ASSERT_TRUE(QDir(second.libraryPath()).removeRecursively());
    copyFolder(fixture.libraryPath(), second.libraryPath());
    second.open();
    const QList<DocumentSchema> documents = second.documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first().exchangeRate(), rateOfTheDay());
    EXPECT_EQ(documents.first().amount(), Decimal::fromString(u"100.00"));
}

TEST_F(ImportExchangeRateTest, ACachedDayIsWrittenByTheImportItself)
{
    rates->exchangeService().storeRatesText(u"USD\t1.0854\n"_s, u"2024-03-05"_s);
    ZqLogRecorder log;
    const QString path = fixture.writeSource(u"invoice-usd.pdf"_s, usdInvoice());
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    const std::optional<DocumentSchema> imported = documentWithRate();
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->amount(), Decimal::fromString(u"100.00"));
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#exchange Updated exchange rate for document ID: "_s).size(), 1)
        << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(stub.requestCount(), 0);
}

TEST_F(ImportExchangeRateTest, ImportedJsonRecordInUsdGetsTheRate)
{
    const std::optional<ZqJsonValue> record = ZqJsonParser::parse(
        R"({"id": "usd-record", "date": "2024-03-05T12:00:00.000Z", "amountsOriginal": {"currency": "USD", "gross": 217.08}})");
    ASSERT_TRUE(record);
    fixture.module().addImportWithJson(*record,
                                       std::make_shared<ZRImportSession>(),
                                       std::nullopt,
                                       DocumentJsonAssetSources::embeddedOnly());
    const std::optional<DocumentSchema> imported = documentWithRate();
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->uid(), u"usd-record"_s);
    EXPECT_EQ(imported->exchangeRate(), rateOfTheDay());
    EXPECT_EQ(imported->amount(), Decimal::fromString(u"200.00"));
}

// The follow-up an import leaves gets the saved document its rate while the library is ready.
TEST_F(ImportExchangeRateTest, TheRateFollowUpOfAReadyLibraryGetsTheRate)
{
    zrFetchRateOfImportedDocument(fixture.library, savedUsdDocument());
    const std::optional<DocumentSchema> rated = documentWithRate();
    ASSERT_TRUE(rated);
    EXPECT_EQ(rated->exchangeRate(), rateOfTheDay());
    EXPECT_EQ(stub.requestCount(), 1);
}

// A follow-up that meets the library closing, which serves the main thread while it closes, reads nothing
// of its main context and asks for no rate; afterwards the library is closed and asks for none either.
TEST_F(ImportExchangeRateTest, TheRateFollowUpAsksForNothingOnceTheLibraryIsClosing)
{
    const ZqLogRecorder log;
    const QString uid = savedUsdDocument();
    const std::shared_ptr<ZRDorvaneLibrary> held = fixture.library;
    zrFetchRateOfImportedDocument(held, uid);
    held->close();
    zrFetchRateOfImportedDocument(held, uid);
    QTest::qWait(500);
    EXPECT_EQ(stub.requestCount(), 0);
    EXPECT_TRUE(log.messages(ZqLogLevel_info, u"#exchange"_s).filter(uid).isEmpty())
        << log.messages().join(u'\n').toStdString();
}
