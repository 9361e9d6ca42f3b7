// SPDX-License-Identifier: AGPL-3.0-or-later
// From a hybrid e-invoice to its payment, the way a user goes: the files are imported, and the
// document's SEPA file and payment code are made of what the import found.
#include "ImportLibraryFixture.h"
#include "banking/ZRPaymentError.h"
#include "banking/ZRPaymentOrder.h"
#include "banking/ZRPaymentQRCode.h"
#include "banking/ZRSepaTransfer.h"
#include "foundation/ZqCalendar.h"
#include "import/ZRImportSession.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "support/EInvoicePdf.h"

#include <QDateTime>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

using namespace Qt::StringLiterals;

namespace
{

// Imports an invoice and a credit note of the same seller in one session, compares both stored
// documents with a table of expected values, and makes a payment order of the invoice. That order
// feeds both outputs: the SEPA XML, checked with libxml2 against this schema, and the text of the
// payment code. The documents are read inside performAndWait, while the finished order is used
// outside it.
const char *const transferSchema = DK_FIXTURES_DIR "/banking/pain.001.001.03-transfer.xsd";

// libxml2 hands back the pointer registered with the callback, here the error list of
// schemaErrors, which must live until validation is over. Its messages end in a newline, hence the
// trimming.
void collectError(void *into, xmlErrorPtr error)
{
    static_cast<QStringList *>(into)->append(QString::fromUtf8(error->message).trimmed());
}

// What the schema finds wrong with the XML; empty when it validates. A schema that does not load is an
// error of its own.
QStringList schemaErrors(const QByteArray &xml)
{
    QStringList errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(transferSchema);
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    // Covers a missing parser context as well. The entry matters because an empty list means
    // valid: a schema file that cannot be found must not look like a pass.
    if (!schema) {
        errors.append(u"the schema did not load"_s);
    } else {
        xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(validation, collectError, &errors);
        xmlDocPtr document =
            xmlReadMemory(xml.constData(), int(xml.size()), "transfer.xml", nullptr, XML_PARSE_NONET);
        // xmlReadMemory gives null for text that is not well formed. Validation returns 0 only for
        // a valid document, and the plain "invalid" entry keeps the list from staying empty when
        // it fails without a message.
        if (!document)
            errors.append(u"the file is no XML"_s);
        else if (xmlSchemaValidateDoc(validation, document) != 0 && errors.isEmpty())
            errors.append(u"invalid"_s);
        // Also reached with a null document, which xmlFreeDoc accepts. The validation context goes
        // before the schema it was made from.
        xmlFreeDoc(document);
        xmlSchemaFreeValidCtxt(validation);
        xmlSchemaFree(schema);
    }
    xmlSchemaFreeParserCtxt(parser);
    return errors;
}

// Amounts are given as text because a double cannot hold a value such as 519.99 exactly.
std::optional<Decimal> dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

// The day is a number of the form yyyymmdd, so 20240412 is 12 April 2024. An empty iban means the
// document itself carries none, and the test also tells the invoice from the credit note by it.
struct Expected {
    std::int64_t day;
    const char *gross;
    const char *tax;
    QList<std::pair<double, const char *>> taxLines;
    QString iban;
};

} // namespace

TEST(EInvoiceToPaymentTest, AHybridInvoiceAndACreditNoteAreImportedAndTheInvoiceIsPaid)
{
    ImportLibraryFixture fixture;
    fixture.open();
    auto session = ImportLibraryFixture::manualSession();
    fixture.run(
        {fixture.operationFor(fixture.writeSource(u"NW-2024-117.pdf"_s, EInvoicePdf::disagreeingHybrid()),
                              session),
         fixture.operationFor(fixture.writeSource(u"GS-2024-009.pdf"_s, EInvoicePdf::creditNoteHybrid()),
                              session)});
    ASSERT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 2);

    // Keyed by file name, so the order in which the documents come back does not matter. The
    // invoice's tax lines add up to its tax: 79.80 at 19 percent and 1.32 at 7 percent make 81.12.
    // The credit note's amounts are negative throughout.
    const QMap<QString, Expected> expected = {
        {u"NW-2024-117.pdf"_s,
         {20240412, "519.99", "81.12", {{19, "79.8"}, {7, "1.32"}}, u"DE02120300000000202051"_s}},
        {u"GS-2024-009.pdf"_s, {20240520, "-233.47", "-37.28", {{19, "-37.28"}}, QString()}},
    };
    std::optional<DocumentSchema> invoice;
    QStringList contactUids;
    fixture.moc().performAndWait([&] {
        for (const DocumentSchema &doc : documents) {
            const QString name = QUrl(doc.urlString()).fileName();
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(expected.contains(name));
            const Expected &values = expected[name];
            EXPECT_EQ(days(doc.date()), values.day);
            EXPECT_EQ(doc.gross(), dec(values.gross));
            EXPECT_EQ(doc.tax(), dec(values.tax));
            EXPECT_EQ(doc.zqTaxDetailsList().size(), values.taxLines.size());
            for (const auto &[rate, amount] : values.taxLines)
                EXPECT_EQ(doc.taxForRate(rate, false), dec(amount)) << rate;
            EXPECT_EQ(doc.currencyCode(), u"EUR"_s);
            EXPECT_EQ(doc.iban(), values.iban);
            const std::optional<ContactSchema> contact = doc.zqContact();
            ASSERT_TRUE(contact);
            EXPECT_EQ(contact->title(), u"Nordlicht Werkstatt GmbH"_s);
            EXPECT_EQ(contact->vatId(), u"DE811907980"_s);
            EXPECT_EQ(contact->iban(), u"DE02120300000000202051"_s);
            contactUids.append(contact->uid());
            if (values.iban.size())
                invoice = doc;
        }
        // Two documents but one contact: the second import must find the seller that the first one
        // stored.
        EXPECT_EQ(fetchContactsAndWait(fixture.moc()).size(), 1);
    });
    // An ASSERT that fails inside the lambda above leaves only the lambda, so its results are
    // checked again before they are used.
    ASSERT_EQ(contactUids.size(), 2);
    EXPECT_EQ(contactUids.first(), contactUids.last());
    ASSERT_TRUE(invoice);

    std::optional<ZRPaymentOrder> order;
    fixture.moc().performAndWait(
        [&] { order = ZRPaymentOrder::fromDocument(*invoice, invoice->iban(), u"NW-2024-117"_s); });
    ASSERT_TRUE(order);
    EXPECT_EQ(order->creditorName, u"Nordlicht Werkstatt GmbH"_s);

    const ZRSepaDebitor debitor =
        ZRSepaDebitor::checked(u"Kestrum Books"_s, u"DE89 3704 0044 0532 0130 00"_s, std::nullopt);
    // A fixed time instead of the present one keeps the file independent of the day the test runs.
    const QByteArray sepa =
        ZRSepaTransfer::xml(*order, debitor, u"EUR"_s, QDateTime(QDate(2024, 4, 15), QTime(9, 30))).toUtf8();
    EXPECT_EQ(schemaErrors(sepa), QStringList()) << sepa.toStdString();
    EXPECT_TRUE(sepa.contains("<InstdAmt Ccy=\"EUR\">519.99</InstdAmt>"));
    EXPECT_TRUE(sepa.contains("<Nm>Nordlicht Werkstatt GmbH</Nm>"));
    EXPECT_TRUE(sepa.contains("<IBAN>DE02120300000000202051</IBAN>"));
    EXPECT_FALSE(sepa.contains("NOTPROVIDED</Nm>"));
    // The schema is no formality: an amount in small letters' currency does not pass it.
    QByteArray wrongCurrency = sepa;
    wrongCurrency.replace("Ccy=\"EUR\"", "Ccy=\"eur\"");
    EXPECT_FALSE(schemaErrors(wrongCurrency).isEmpty());

    // The EPC069-12 payload, line by line: service tag, version, UTF-8, SEPA credit transfer, no BIC,
    // the payee, its IBAN, the amount in euros, no purpose, no structured reference, the text.
    const QStringList lines = ZRPaymentQRCode::draw(*order).text.split(u'\n');
    EXPECT_EQ(lines,
              (QStringList{u"BCD"_s,
                           u"002"_s,
                           u"1"_s,
                           u"SCT"_s,
                           QString(),
                           u"Nordlicht Werkstatt GmbH"_s,
                           u"DE02120300000000202051"_s,
                           u"EUR519.99"_s,
                           QString(),
                           QString(),
                           u"NW-2024-117"_s}));
}
