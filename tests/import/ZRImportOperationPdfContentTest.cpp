// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ImportLibraryFixture.h"
#include "foundation/ZqCalendar.h"
#include "import/ZRImportSession.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "platform/pdf/PdfDocument.h"
#include "support/EInvoicePdf.h"
#include "support/MinimalPdf.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace
{

// Imports e-invoices, as bare XML or as PDFs with the XML embedded, along with ordinary, locked
// and damaged PDFs, and checks the stored file, the values, the tag and the contact. Test files
// come from the fixtures folder or are built in memory; an operation imports each one, and its
// session collects errors and notices. Records are read through the fixture's context, mostly
// inside performAndWait. Where a test imports several files through imported, it removes each
// document before the next, because that helper expects exactly one.
QByteArray invoiceXml(const char *name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/einvoice/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QStringList tagTitles(const DocumentSchema &doc)
{
    // Reads tags through the record, so the tests call this inside performAndWait and compare the
    // titles there or afterwards.
    QStringList titles;
    for (const TagSchema &tag : doc.zqTags())
        titles.append(tag.title());
    return titles;
}

// A PDF carrying its invoice as an embedded file (of the given name), or an ordinary one without.
QByteArray invoicePdf(const QMap<QByteArray, QByteArray> &embeddedFiles)
{
    MinimalPdf::Page page;
    // The page carries a number but no amount, so a gross value found later can only come from the
    // embedded file.
    page.content = MinimalPdf::text(72, 700, 12, "Rechnung RE-2024-0815");
    return MinimalPdf::build({page}, {}, {}, embeddedFiles);
}

class ZRImportOperationPdfContentTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.open(); }

    // The one document that importing the file under the name makes.
    DocumentSchema imported(const QString &name, const QByteArray &bytes)
    {
        auto session = ImportLibraryFixture::manualSession();
        fixture.run(fixture.operationFor(fixture.writeSource(name, bytes), session));
        EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
        const QList<DocumentSchema> documents = fixture.documents();
        EXPECT_EQ(documents.size(), 1);
        // The count above only reports and does not stop. With no document the caller gets a
        // record without an object, which can be tested through object().
        return documents.isEmpty() ? DocumentSchema(nullptr) : documents.first();
    }

    QList<ContactSchema> contacts()
    {
        QList<ContactSchema> found;
        // The fetch runs inside the context's block, and the list is carried out of it.
        fixture.moc().performAndWait([&] { found = fetchContactsAndWait(fixture.moc()); });
        return found;
    }

    ImportLibraryFixture fixture;
};

std::optional<Decimal> dec(const char *text)
{
    // Gives an optional, like the amounts of a document, so a missing amount fails the comparison
    // instead of passing for zero.
    return Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

TEST_F(ZRImportOperationPdfContentTest, InvoiceXmlBecomesATaggedPdfWithItsValues)
{
    auto session = ImportLibraryFixture::manualSession();
    fixture.run(fixture.operationFor(fixture.writeSource(u"invoice.xml"_s, invoiceXml("cii.xml")), session));
    EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    const DocumentSchema &doc = documents.first();
    const std::optional<QByteArray> asset = fixture.library->zqAssetDataForUrl(doc.asset());
    ASSERT_TRUE(asset);
    // XML went in, but what is stored has to open as a PDF.
    EXPECT_NO_THROW(PdfDocument{*asset});
    EXPECT_TRUE(doc.gross().has_value());
    QStringList titles;
    fixture.moc().performAndWait([&] { titles = tagTitles(doc); });
    EXPECT_EQ(titles, QStringList{u"e-invoice"_s});
}

TEST_F(ZRImportOperationPdfContentTest, XmlThatGivesNoInvoiceIsRefusedAndNothingIsStored)
{
    // One row is complete XML that is no invoice, the other a real invoice stopped after 300
    // bytes. Both must end in the same message.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not an invoice", "<?xml version=\"1.0\"?><note>Call back</note>"},
        {"cut off", invoiceXml("cii.xml").left(300)},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto session = ImportLibraryFixture::manualSession();
        fixture.run(fixture.operationFor(fixture.writeSource(u"data.xml"_s, c.bytes), session));
        EXPECT_TRUE(fixture.documents().isEmpty());
        // The whole list is compared, so there must be one error and no more, opening with the
        // file's name.
        EXPECT_EQ(session->errorMessages,
                  QStringList{u"data.xml: The XML file could not be read as an e-invoice."_s});
    }
}

TEST_F(ZRImportOperationPdfContentTest, OnlyAnEInvoicePdfIsTaggedAndEveryPdfIsStoredAsItCame)
{
    // An embedded file alone does not earn the tag: the PDF with notes.txt is treated like the
    // ordinary one. A row without a gross value leaves the amount unchecked.
    const struct {
        const char *name;
        QByteArray pdf;
        QStringList tags;
        std::optional<QString> gross;
    } cases[] = {
        {"hybrid e-invoice",
         invoicePdf({{"factur-x.xml", invoiceXml("cii.xml")}}),
         {u"e-invoice"_s},
         u"1243.5"_s},
        {"ordinary PDF", invoicePdf({}), {}, std::nullopt},
        {"PDF carrying another file", invoicePdf({{"notes.txt", "Call back"}}), {}, std::nullopt},
    };

    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto session = ImportLibraryFixture::manualSession();
        fixture.run(
            fixture.operationFor(fixture.writeSource(u"invoice-%1.pdf"_s.arg(++number), c.pdf), session));
        const QList<DocumentSchema> documents = fixture.documents();
        ASSERT_EQ(documents.size(), 1);
        const DocumentSchema &doc = documents.first();
        // Reading the embedded invoice must not rewrite the file, so the stored bytes have to
        // equal the imported ones.
        EXPECT_EQ(fixture.library->zqAssetDataForUrl(doc.asset()), c.pdf);
        QStringList titles;
        fixture.moc().performAndWait([&] { titles = tagTitles(doc); });
        EXPECT_EQ(titles, c.tags);
        if (c.gross) {
            ASSERT_TRUE(doc.gross());
            // Compared as text, which also fixes the form: 1243.5 without a trailing zero.
            EXPECT_EQ(doc.gross()->toString(), *c.gross);
        }
        fixture.removeDocument(doc);
    }
}

TEST_F(ZRImportOperationPdfContentTest, AnInvoicesXmlValuesStandOverWhatItsPageSays)
{
    struct TaxLine {
        double rate;
        // Amounts are kept as text and turned into decimals, so that a value such as 79.8 is not
        // blurred by binary floating point.
        const char *amount;
    };

    struct Case {
        const char *name;
        QByteArray pdf;
        // Written as year, month and day in one number: 20240412 is 12 April 2024.
        std::int64_t day;
        const char *gross;
        const char *tax;
        QList<TaxLine> taxLines;
        QString iban;
    };

    // Needed on their own because the rows below embed them under other file names and, in one
    // case, cut in half.
    const QByteArray zugferd1 = EInvoicePdf::xml("zugferd1.xml");
    const QByteArray facturx = EInvoicePdf::xml("facturx-hybrid.xml");
    // In the ZUGFeRD 1.0 row the page prints 04.03.2013 and 9,90 EUR, but the document must get 5
    // March 2013 and 529.87 from the XML. In the last row the first attachment is only half a
    // file; the second one has to be read instead, giving the same values as the first row. Within
    // a row the tax lines add up to the tax: 79.8 and 1.32 make 81.12.
    const Case cases[] = {
        // The page prints the delivery date, one line's amount and one rate's tax.
        {"printed text disagrees",
         EInvoicePdf::disagreeingHybrid(),
         20240412,
         "519.99",
         "81.12",
         {{19, "79.8"}, {7, "1.32"}},
         u"DE02120300000000202051"_s},
        {"credit note",
         EInvoicePdf::creditNoteHybrid(),
         20240520,
         "-233.47",
         "-37.28",
         {{19, "-37.28"}},
         QString()},
        {"ZUGFeRD 1.0",
         EInvoicePdf::hybrid({"Hafenkontor Brems KG", "Rechnung vom 04.03.2013", "Summe 9,90 EUR"},
                             {{"ZUGFeRD-invoice.xml", zugferd1}}),
         20130305,
         "529.87",
         "56.87",
         {{7, "19.25"}, {19, "37.62"}},
         u"DE75512108001245126199"_s},
        {"damaged first attachment",
         EInvoicePdf::hybrid(
             {"Rechnung NW-2024-117", "Summe 12,00 EUR"},
             {{"factur-x.xml", facturx.left(facturx.size() / 2)}, {"zugferd-invoice.xml", facturx}}),
         20240412,
         "519.99",
         "81.12",
         {{19, "79.8"}, {7, "1.32"}},
         u"DE02120300000000202051"_s},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentSchema doc = imported(u"hybrid-%1.pdf"_s.arg(++number), c.pdf);
        // Stops before the block below reads fields of a record that has no object behind it.
        ASSERT_TRUE(doc.object());
        fixture.moc().performAndWait([&] {
            EXPECT_EQ(days(doc.date()), c.day);
            EXPECT_EQ(doc.gross(), dec(c.gross));
            EXPECT_EQ(doc.tax(), dec(c.tax));
            // Looking up the expected rates would not notice an extra one, so their number is
            // checked as well. The order of the lines does not matter.
            EXPECT_EQ(doc.zqTaxDetailsList().size(), c.taxLines.size());
            for (const TaxLine &line : c.taxLines)
                EXPECT_EQ(doc.taxForRate(line.rate, false), dec(line.amount)) << line.rate;
            EXPECT_EQ(doc.currencyCode(), u"EUR"_s);
            // Checked in each row, also for the credit note, which must come out without an IBAN.
            EXPECT_EQ(doc.iban(), c.iban);
            EXPECT_EQ(tagTitles(doc), QStringList{u"e-invoice"_s});
        });
        fixture.removeDocument(doc);
    }
}

TEST_F(ZRImportOperationPdfContentTest, TheSellerIsFoundOrMadeAsTheContact)
{
    // No contact yet: one is made of the seller's name, with its VAT id and IBAN.
    DocumentSchema doc = imported(u"first.pdf"_s, EInvoicePdf::disagreeingHybrid());
    QString made;
    fixture.moc().performAndWait([&] {
        const std::optional<ContactSchema> contact = doc.zqContact();
        // Leaves only the block when it fails; the uid then stays empty and the comparison with
        // the second invoice has nothing to match.
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->title(), u"Nordlicht Werkstatt GmbH"_s);
        EXPECT_EQ(contact->vatId(), u"DE811907980"_s);
        EXPECT_EQ(contact->iban(), u"DE02120300000000202051"_s);
        // Carried out of the block, because the document is removed before the second invoice is
        // compared with it.
        made = contact->uid();
    });
    // The next invoice of the seller, a credit note without IBAN, finds it by its VAT id.
    fixture.removeDocument(doc);
    doc = imported(u"second.pdf"_s, EInvoicePdf::creditNoteHybrid());
    fixture.moc().performAndWait([&] { EXPECT_EQ(doc.contact(), made); });
    // The contact outlived the removal of its document, and the second import added no other.
    EXPECT_EQ(contacts().size(), 1);
    fixture.removeDocument(doc);

    // A contact the user keeps under another title is found by the invoice's IBAN; one under the
    // seller's name in other letters is found by its name and gets the numbers it lacked.
    const QString byIban = fixture.addContact(u"Hafenkontor"_s, u"DE75512108001245126199"_s, QString());
    doc = imported(
        u"third.pdf"_s,
        EInvoicePdf::hybrid({"Rechnung"}, {{"zugferd-invoice.xml", EInvoicePdf::xml("zugferd1.xml")}}));
    fixture.moc().performAndWait([&] { EXPECT_EQ(doc.contact(), byIban); });
    fixture.removeDocument(doc);
    const QString byName = fixture.addContact(u"MUSTER BERATUNG GMBH"_s, QString(), QString());
    doc = imported(u"fourth.pdf"_s, invoicePdf({{"factur-x.xml", invoiceXml("cii.xml")}}));
    fixture.moc().performAndWait([&] {
        EXPECT_EQ(doc.contact(), byName);
        // The contact was added without an IBAN, so this one can only have come from the invoice.
        EXPECT_EQ(doc.zqContact()->iban(), u"DE89370400440532013000"_s);
    });
    // The contact made by the first import and the two added by hand: neither the third nor the
    // fourth invoice made a new one.
    EXPECT_EQ(contacts().size(), 3);
}

// A PDF locked by a user password or damaged beyond the reader's repair (here cut off after its first
// object) is imported as it came, and the batch hears why it shows no text.
TEST_F(ZRImportOperationPdfContentTest, ALockedOrDamagedPdfIsStoredAndTheBatchIsToldWhy)
{
    const auto fixtureBytes = [](const char *name) {
        QFile file(QStringLiteral(DK_FIXTURES_DIR "/pdf/") + QString::fromLatin1(name));
        // A file that cannot be opened gives empty bytes, which the loop turns into a failure
        // before anything is imported.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    struct Case {
        QString file;
        QByteArray bytes;
        QString notice;
    };

    // The first file is whole but locked, the second breaks off before the page tree that its
    // catalog points to. The two notices must tell these causes apart.
    const Case cases[] = {
        {u"statement.pdf"_s,
         fixtureBytes("encrypted-user-password.pdf"),
         u"“statement.pdf” is protected by a password"_s},
        {u"cut.pdf"_s,
         "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R\n% cut off here",
         u"“cut.pdf” is damaged"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_FALSE(c.bytes.isEmpty());
        auto session = ImportLibraryFixture::manualSession();
        fixture.run(fixture.operationFor(fixture.writeSource(c.file, c.bytes), session));
        EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
        // Each file has a session of its own, so it counts one import even though no text could be
        // read.
        EXPECT_EQ(session->importCount, 1);
        ASSERT_EQ(session->notices.size(), 1);
        EXPECT_TRUE(session->notices.first().contains(c.notice)) << session->notices.first().toStdString();
    }
    // Nothing is removed in this loop, so both documents must be there at the end.
    EXPECT_EQ(fixture.documents().size(), 2);
}
