// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptEInvoiceAPI.h"

#include "content/SmartPDFDocument.h"
#include "foundation/ZqCalendar.h"
#include "model/DocumentTestSupport.h"
#include "model/SettingsSchema.h"
#include "support/EInvoicePdf.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// A file that cannot be opened records a non-fatal failure and the function carries on. Reading
// the unopened file then yields an empty array, so the calling test goes on with empty input and
// will probably report follow-up failures of its own.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/einvoice/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

// Builds a one-page PDF that carries the XML as an attachment under the given name. The page text
// is fixed and independent of the XML, so values that a test finds must come from the attachment.
QByteArray hybridPdf(const QByteArray &xml, const QByteArray &name = "factur-x.xml")
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Rechnung RE-2024-0815");
    return MinimalPdf::build({page}, {}, {}, {{name, xml}});
}

// Precondition: the text must parse as a number, because the result is dereferenced without a
// check. Use it for literals only.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A document of a EUR library whose values are all set. The e-invoice calls wait for the script and are
// refused on the main thread: they run on a worker (onWorker) that also owns the document, so that the
// findings are written on the thread that reads them.
struct InvoiceFixture : EuroLibraryFixture {
    DocumentSchema doc = insert<DocumentSchema>();

    // Each preset differs from what the invoices in these tests contain, for example USD against
    // EUR and GBP, or a gross of 1 against 1243.5. A test can therefore tell a written value from
    // an untouched one, and the refusal tests look for exactly these presets.
    InvoiceFixture()
    {
        SettingsSchema settings = SettingsSchema::zqSingleton(*main);
        settings.setSFeatureIdentifier(true);
        settings.setSFeatureCurrency(true);
        doc.setTitle(u"old title"_s);
        doc.setGross(dec("1"));
        doc.setIban(u"old iban"_s);
        doc.setCurrencyCode(u"USD"_s);
    }

    // GoogleTest declares TestBody as pure virtual. The override makes the struct concrete, so
    // that tests can create it as a local variable on the thread they choose instead of through
    // TEST_F.
    void TestBody() override {}
};

// Runs the body on a worker thread while this (main) thread serves its queue (the settings record).
void onWorker(const std::function<void()> &body)
{
    // Shared by both threads, hence atomic. An ASSERT that fails inside the body only returns from
    // the body, so the flag is still set and the loop below ends.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        body();
        done = true;
    });
    // Joining straight away would block this thread, and a body that waits for something queued
    // here would never finish. Each round handles events for at most about 10 ms before the flag
    // is looked at again.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The flag is set shortly before the thread really ends, so the join is still needed:
    // destroying a joinable std::thread terminates the program. It also keeps the body and the
    // captured references alive for as long as the worker uses them.
    worker.join();
}

// Swaps the default locale for the lifetime of the object. The member is initialised before the
// constructor body runs, and a default-constructed QLocale is a copy of the current default, so it
// holds the old locale that the destructor puts back.
struct LocaleScope {
    QLocale saved;

    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }

    ~LocaleScope() { QLocale::setDefault(saved); }
};

// The text of a rendered PDF.
QString textOf(const QByteArray &pdf)
{
    // A PDF that cannot be loaded, or one without text, ends up as an empty string, so the
    // contains() checks of the callers fail with a message instead of crashing.
    const std::unique_ptr<SmartPDFDocument> document = SmartPDFDocument::fromData(pdf);
    if (!document)
        return {};
    return document->string().value_or(QString());
}

} // namespace

TEST(JavascriptEInvoiceAPITest, ReadsCiiUblAndHybridInvoices)
{
    struct Case {
        const char *name;
        QByteArray data;
        const char *title;
        std::int64_t day;
        const char *gross;
        const char *currency;
        const char *iban;
    };

    const QByteArray cii = fixture("cii.xml");
    const QByteArray zugferd1 = fixture("zugferd1.xml");
    const QByteArray facturx = fixture("facturx-hybrid.xml");
    // The days are written as year, month and day digits: 20240305 is 5 March 2024. Besides plain
    // XML, the cases cover invoices attached under different names, and two where an unusable
    // first attachment must not stop the search from reaching the second.
    for (const Case &c :
         {Case{"Cii", cii, "RE-2024-0815", 20240305, "1243.5", "EUR", "DE89370400440532013000"},
          Case{"ZugferdOne", zugferd1, "HK-13-0305", 20130305, "529.87", "EUR", "DE75512108001245126199"},
          Case{"ZugferdOneHybrid",
               EInvoicePdf::hybrid({"Rechnung"}, {{"ZUGFeRD-invoice.xml", zugferd1}}),
               "HK-13-0305",
               20130305,
               "529.87",
               "EUR",
               "DE75512108001245126199"},
          // A damaged invoice under a known name, the good one under the other known name.
          Case{"BrokenKnownThenKnown",
               EInvoicePdf::hybrid(
                   {"Rechnung"},
                   {{"factur-x.xml", facturx.left(facturx.size() / 2)}, {"zugferd-invoice.xml", facturx}}),
               "NW-2024-117",
               20240412,
               "519.99",
               "EUR",
               "DE02120300000000202051"},
          // A foreign XML under the known name, the invoice under a name of its own.
          Case{"ForeignKnownThenOther",
               EInvoicePdf::hybrid({"Rechnung"},
                                   {{"factur-x.xml", "<?xml version=\"1.0\"?><note>Call back</note>"},
                                    {"rechnung.xml", zugferd1}}),
               "HK-13-0305",
               20130305,
               "529.87",
               "EUR",
               "DE75512108001245126199"},
          Case{"Ubl", fixture("ubl.xml"), "INV-77", 20231130, "1480.8", "GBP", "GB29NWBK60161331926819"},
          Case{"Hybrid", hybridPdf(cii), "RE-2024-0815", 20240305, "1243.5", "EUR", "DE89370400440532013000"},
          Case{"HybridOtherName",
               hybridPdf(cii, "invoice.xml"),
               "RE-2024-0815",
               20240305,
               "1243.5",
               "EUR",
               "DE89370400440532013000"}}) {
        SCOPED_TRACE(c.name);
        onWorker([&] {
            // The document and the API object are new for each case, so no value of an earlier
            // invoice can make a later case pass.
            InvoiceFixture f;
            JavascriptEInvoiceAPI api;
            ASSERT_TRUE(api.parseEInvoiceBin(c.data, f.doc, false));
            EXPECT_EQ(f.doc.title(), QString::fromLatin1(c.title));
            EXPECT_EQ(days(f.doc.date()), c.day);
            // Compared as decimals and not as text: the 1243.50 in the CII fixture has to equal
            // the 1243.5 of the table.
            EXPECT_EQ(f.doc.gross(), dec(c.gross));
            EXPECT_EQ(f.doc.currencyCode(), QString::fromLatin1(c.currency));
            EXPECT_EQ(f.doc.iban(), QString::fromLatin1(c.iban));
        });
    }
}

TEST(JavascriptEInvoiceAPITest, TheSellerIsReturnedWithItsVatId)
{
    struct Case {
        const char *name;
        QByteArray data;
        const char *seller;
        const char *vatId; // none: the invoice names none
    };

    // The UBL fixture is also used unchanged, as the case that expects no VAT id. This copy gets
    // one after each closing PartyName tag, since replace() changes all matches. The number is
    // inserted as "GB 123 4567 89" and expected as "GB123456789", so the spaces must be dropped on
    // reading.
    QByteArray ublWithVatId = EInvoicePdf::xml("ubl.xml");
    ublWithVatId.replace("</cac:PartyName>",
                         "</cac:PartyName><cac:PartyTaxScheme><cbc:CompanyID>GB 123 4567 89</cbc:CompanyID>"
                         "<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>");
    for (const Case &c : {
             Case{"CiiWithTwoRegistrations",
                  EInvoicePdf::xml("facturx-hybrid.xml"),
                  "Nordlicht Werkstatt GmbH",
                  "DE811907980"},
             Case{"ZugferdOne", EInvoicePdf::xml("zugferd1.xml"), "Hafenkontor Brems KG", "DE298765431"},
             Case{"CiiWithoutVatId", EInvoicePdf::xml("cii.xml"), "Muster Beratung GmbH", nullptr},
             Case{"Ubl", EInvoicePdf::xml("ubl.xml"), "Sample Trading Ltd", nullptr},
             Case{"UblWithVatId", ublWithVatId, "Sample Trading Ltd", "GB123456789"},
         }) {
        SCOPED_TRACE(c.name);
        onWorker([&] {
            JavascriptEInvoiceAPI api;
            const std::optional<QVariantMap> found = api.readEInvoiceBin(c.data);
            ASSERT_TRUE(found);
            // The API object keeps the values of its last reading, and they must match what the
            // call returned.
            EXPECT_EQ(api.foundValues(), found);
            const QVariantMap seller = found->value(u"seller"_s).toMap();
            EXPECT_EQ(seller.value(u"name"_s).toString(), QString::fromUtf8(c.seller));
            // Without a VAT id the key itself has to be absent, not present with an empty text.
            // The next line then compares the empty string of a missing key with "".
            EXPECT_EQ(seller.contains(u"vatId"_s), c.vatId != nullptr);
            EXPECT_EQ(seller.value(u"vatId"_s).toString(), QString::fromLatin1(c.vatId ? c.vatId : ""));
        });
    }
}

TEST(JavascriptEInvoiceAPITest, DamagedInvoicesGiveNoValues)
{
    const QByteArray cii = fixture("cii.xml");
    QByteArray badNumber = cii;
    // If the fixture's total ever changes, this replacement matches nothing, the data stays a
    // valid invoice and the case fails. Adjust both together.
    badNumber.replace("<ram:GrandTotalAmount>1243.50", "<ram:GrandTotalAmount>12x3.50");
    QByteArray noTotal = cii;
    // Opening and closing tags are both renamed, so the XML stays well-formed and only the total
    // is missing.
    noTotal.replace("GrandTotalAmount", "OtherAmount");
    for (const QByteArray &data : {cii.left(cii.size() / 2),
                                   badNumber,
                                   noTotal,
                                   QByteArray("<a><b></a></b>"),
                                   QByteArray("\xff\xfe not utf-8"),
                                   hybridPdf("<not closed"),
                                   MinimalPdf::build({MinimalPdf::Page()})}) {
        SCOPED_TRACE(data.left(40).toStdString());
        onWorker([&] {
            InvoiceFixture f;
            JavascriptEInvoiceAPI api;
            const ZqLogRecorder log;
            EXPECT_FALSE(api.parseEInvoiceBin(data, f.doc, false));
            // Counted before pdfFromXmlBin runs on the same data, so the one warning belongs to
            // the parse call alone.
            EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#js Parsing e-invoice binary data failed"_s).size(),
                      1);
            EXPECT_EQ(f.doc.gross(), dec("1"));
            // No partial result may be written: the invoice with the unreadable total still has a
            // readable title, yet the old title must remain.
            EXPECT_EQ(f.doc.title(), u"old title"_s);
            EXPECT_FALSE(api.pdfFromXmlBin(data, f.doc, false).has_value());
            EXPECT_EQ(f.doc.gross(), dec("1"));
        });
    }
}

TEST(JavascriptEInvoiceAPITest, RendersReadablePdfsInGermanAndEnglish)
{
    struct Case {
        QLocale locale;
        const char *language;
        const char *total;
        const char *amount;
    };

    // One line of 3 × 400 gives 1200 net; 19 % tax adds 228, which makes the 1428.00 expected
    // further down in the format of each language.
    const QVariantMap record{{u"id"_s, u"D-1"_s},
                             {u"date"_s, u"2024-02-29"_s},
                             {u"currency"_s, u"EUR"_s},
                             {u"seller"_s, QVariantMap{{u"name"_s, u"Demo Händler"_s}}},
                             {u"lines"_s,
                              QVariantList{QVariantMap{{u"name"_s, u"Papier"_s},
                                                       {u"quantity"_s, 3},
                                                       {u"price"_s, 400},
                                                       {u"taxRate"_s, 19}}}}};
    for (const Case &c :
         {Case{QLocale(QLocale::German, QLocale::Germany), "de", "Gesamtbetrag", "1.243,50"},
          Case{QLocale(QLocale::English, QLocale::UnitedKingdom), "en", "Total", "1,243.50"}}) {
        SCOPED_TRACE(c.language);
        // Set before the worker starts and restored after it has been joined, so the default
        // locale does not change while a body is running.
        const LocaleScope scope(c.locale);
        EXPECT_EQ(JavascriptEInvoiceAPI::languageArgument(), QString::fromLatin1(c.language));
        onWorker([&] {
            InvoiceFixture f;
            JavascriptEInvoiceAPI api;
            const std::optional<QByteArray> pdf = api.pdfFromXmlBin(fixture("cii.xml"), f.doc, false);
            ASSERT_TRUE(pdf.has_value());
            const QString text = textOf(*pdf);
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.total))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.amount))) << text.toStdString();
            // Text from the invoice stays the same in both languages; only labels and number
            // formats change. The ampersand and the ß also show that escaped and non-ASCII
            // characters reach the page intact.
            EXPECT_TRUE(text.contains(u"Beratung & Planung"_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(u"Hauptstraße 1"_s)) << text.toStdString();
            EXPECT_EQ(f.doc.gross(), dec("1243.5")); // the findings are applied

            const std::optional<QByteArray> rendered = api.pdfFromJson(record);
            ASSERT_TRUE(rendered.has_value());
            const QString recordText = textOf(*rendered);
            EXPECT_TRUE(recordText.contains(u"Demo Händler"_s)) << recordText.toStdString();
            EXPECT_TRUE(recordText.contains(
                QString::fromLatin1(QByteArrayView(c.language) == "de" ? "1.428,00" : "1,428.00")))
                << recordText.toStdString();
        });
    }
}

TEST(JavascriptEInvoiceAPITest, EmptyInputAndTheMainThreadGiveNothing)
{
    onWorker([&] {
        InvoiceFixture f;
        JavascriptEInvoiceAPI api;
        const ZqLogRecorder log;
        EXPECT_FALSE(api.parseEInvoiceBin({}, f.doc, false));
        EXPECT_FALSE(api.pdfFromXmlBin({}, f.doc, false).has_value());
        EXPECT_FALSE(api.pdfFromJson({}).has_value());
        // This record is not empty, but its date is unreadable. It must be refused without the
        // warning for empty JSON, which is why that message is counted once below and not twice.
        EXPECT_FALSE(api.pdfFromJson({{u"date"_s, u"no date"_s}}).has_value());
        // The recorder spans all four calls, so a count of one shows that each kind of empty input
        // logs its own message and not that of another call.
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#js Empty data provided for e-invoice parsing"_s).size(),
                  1);
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#js Empty XML data provided"_s).size(), 1);
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#js Empty JSON provided for PDF generation"_s).size(),
                  1);
    });
    InvoiceFixture f;
    JavascriptEInvoiceAPI api;
    // The same invoice is read successfully on a worker in the first test, so the refusal here
    // comes from the calling thread and not from the data.
    EXPECT_FALSE(api.parseEInvoiceBin(fixture("cii.xml"), f.doc, false));
    EXPECT_EQ(f.doc.gross(), dec("1"));
}
