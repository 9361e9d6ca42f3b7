// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ImportLibraryFixture.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "platform/pdf/PdfDocument.h"
#include "support/PdfTextOf.h"
#include "support/SilentServer.h"

using namespace Qt::StringLiterals;

namespace
{

// A missing fixture is reported with its name and gives empty bytes. EXPECT is used because the
// ASSERT macros cannot be used in a function that returns a value.
QByteArray mailFixture(const QString &name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/mail/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A session as for an import by hand. The modifiers stand for the keys held during it and can
// switch the import to its other mode, as Shift does further down.
std::shared_ptr<ZRImportSession> manualSession(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto session = std::make_shared<ZRImportSession>(modifiers);
    session->isManualMode = true;
    return session;
}

// Imports one source file into the library and hands back its one document's stored file.
QByteArray importOne(ImportLibraryFixture &fixture,
                     const QString &name,
                     const QByteArray &bytes,
                     DocumentSchema *document,
                     std::shared_ptr<ZRImportSession> session = manualSession())
{
    // The default session is made anew for each call, so messages of one import cannot show up in
    // the next.
    fixture.run(fixture.operationFor(fixture.writeSource(name, bytes), session));
    EXPECT_EQ(session->errorMessages, QStringList());
    const QList<DocumentSchema> documents = fixture.documents();
    EXPECT_EQ(documents.size(), 1);
    // The checks above do not end the function, so an empty list has to be caught before its first
    // element is read.
    if (documents.isEmpty())
        return {};
    *document = documents.first();
    return fixture.library->zqAssetDataForUrl(documents.first().asset()).value_or(QByteArray());
}

// Covers sources that have to be unpacked or printed before there is a PDF to store: mails, HTML
// files and web addresses.
class ZRImportOperationWebContentTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.open(); }

    ImportLibraryFixture fixture;
};

} // namespace

// The mail has a picture ahead of its PDF, so taking the first attachment would store the wrong
// one. Title and address show what the record is built from: the attachment's file name, and a
// mid: address with the message ID, in which "@" is written as %40.
TEST_F(ZRImportOperationWebContentTest, MailBringsItsFirstPdfNotItsFirstAttachment)
{
    for (const QString &name : {u"pdf-after-picture.eml"_s, u"pdf-after-picture.emlx"_s}) {
        SCOPED_TRACE(name.toStdString());
        // A library for each file, because the helper expects exactly one document, and the second
        // mail could also count as a duplicate of the first.
        ImportLibraryFixture library;
        library.open();
        DocumentSchema document(nullptr);
        const QByteArray stored = importOne(library, name, mailFixture(name), &document);
        EXPECT_TRUE(stored.startsWith("%PDF-"));
        EXPECT_TRUE(pdfTextOf(stored).contains(u"AttachedInvoiceText"_s));
        EXPECT_EQ(document.title(), u"invoice-4711.pdf"_s);
        EXPECT_EQ(document.urlString(), u"mid:inv-4711%40shop.example"_s);
    }
}

// The inline logo belongs to the message and is not taken for an attached picture, so the text is
// printed. Title and day come from the mail itself, not from the name cafe.eml.
TEST_F(ZRImportOperationWebContentTest, MailWithoutADocumentIsPrintedWithItsLogo)
{
    DocumentSchema document(nullptr);
    const QByteArray stored =
        importOne(fixture, u"cafe.eml"_s, mailFixture(u"body-with-inline-logo.eml"_s), &document);
    EXPECT_TRUE(pdfTextOf(stored).contains(u"Coffee receipt total 3.40"_s));
    EXPECT_EQ(document.title(), u"Beleg für Kaffee"_s);
    EXPECT_EQ(document.dayDate().date(), QDate(2026, 3, 4));
}

// With no PDF in the mail, the picture is the next choice, ahead of printing the message. It also
// gives the title.
TEST_F(ZRImportOperationWebContentTest, MailWithOnlyAPictureBringsThePicture)
{
    DocumentSchema document(nullptr);
    const QByteArray stored =
        importOne(fixture, u"ticket.eml"_s, mailFixture(u"picture-only.eml"_s), &document);
    PdfDocument pdf(stored);
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_FALSE(pdfTextOf(stored).contains(u"Please find"_s)) << "the picture, not the message";
    EXPECT_EQ(document.title(), u"photo.png"_s);
}

// The page embeds a local file by its full address. That file exists and can be read, so its text
// would be in the PDF if the address had been followed. Looking for the receipt's own text as well
// rules out an empty print.
TEST_F(ZRImportOperationWebContentTest, HtmlFileIsPrintedWithoutTheLocalFilesItNames)
{
    const QString secret = fixture.writeSource(u"private/secret.html"_s, "<p>SecretFileText</p>");
    const QByteArray page = u"<html><body><p>Web receipt 7.20</p><iframe src=\"%1\"></iframe></body></html>"_s
                                .arg(QUrl::fromLocalFile(secret).toString())
                                .toUtf8();
    DocumentSchema document(nullptr);
    const QString text = pdfTextOf(importOne(fixture, u"receipt.html"_s, page, &document));
    EXPECT_TRUE(text.contains(u"Web receipt 7.20"_s));
    EXPECT_FALSE(text.contains(u"SecretFileText"_s));
}

TEST_F(ZRImportOperationWebContentTest, WebAddressIsPrintedAsItShows)
{
    // The answer gives no length, so under HTTP/1.0 the page ends when the connection does.
    FixedAnswerServer server("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                             "<html><body><p>Remote receipt 19.99</p></body></html>");
    auto session = manualSession();
    auto operation = std::make_shared<ZRImportOperation>(fixture.library);
    // The address goes straight to the operation, as importOne would write a source file first.
    operation->setUrl(server.url(u"/receipt"_s));
    operation->setImportSession(session);
    fixture.run(operation);
    EXPECT_EQ(session->errorMessages, QStringList());
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    const QByteArray stored =
        fixture.library->zqAssetDataForUrl(documents.first().asset()).value_or(QByteArray());
    EXPECT_TRUE(pdfTextOf(stored).contains(u"Remote receipt 19.99"_s));
}

// Uses the same mail as the first test, with Shift held. The attached PDF is now passed over, the
// message is printed, and the title is the subject instead of the attachment's name.
TEST_F(ZRImportOperationWebContentTest, AltModePrintsTheMessageInsteadOfItsPdf)
{
    DocumentSchema document(nullptr);
    const QByteArray stored = importOne(fixture,
                                        u"invoice.eml"_s,
                                        mailFixture(u"pdf-after-picture.eml"_s),
                                        &document,
                                        manualSession(Qt::ShiftModifier));
    const QString text = pdfTextOf(stored);
    EXPECT_TRUE(text.contains(u"Please find your invoice attached."_s));
    EXPECT_FALSE(text.contains(u"AttachedInvoiceText"_s));
    EXPECT_EQ(document.title(), u"Your invoice 4711"_s);
}

TEST_F(ZRImportOperationWebContentTest, UnreadableMailsAndUnreachablePagesFail)
{
    struct Case {
        const char *name;
        QString file;
        QByteArray bytes;
        ImportError::Case expected;
    };

    // The first row has no header line at all. The second has a valid header and the blank line
    // that ends it, but nothing after it, so there is nothing to print.
    const Case cases[] = {
        {"bytes that are no mail",
         u"noise.eml"_s,
         "no header here\n",
         ImportError::Case::emailProcessingFailed},
        {"mail without any body",
         u"bare.eml"_s,
         "Subject: nothing\r\n\r\n",
         ImportError::Case::emailProcessingFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto session = manualSession();
        fixture.run(fixture.operationFor(fixture.writeSource(c.file, c.bytes), session));
        EXPECT_TRUE(fixture.documents().isEmpty());
        ASSERT_EQ(session->errorMessages.size(), 1);
        // Just the end of the message is compared, which leaves out the name in front of it.
        EXPECT_TRUE(session->errorMessages.first().endsWith(u": "_s + importErrorMessage(c.expected)));
    }
    auto session = manualSession();
    auto operation = std::make_shared<ZRImportOperation>(fixture.library);
    // A loopback address where nothing listens, so the connection fails at once and without
    // leaving the machine.
    const QUrl unreachable = closedLoopbackUrl(u"/receipt"_s);
    operation->setUrl(unreachable);
    operation->setImportSession(session);
    fixture.run(operation);
    EXPECT_TRUE(fixture.documents().isEmpty());
    ASSERT_EQ(session->errorMessages.size(), 1);
    // An address that cannot be loaded is reported as a failed conversion, and no busy record
    // stays behind.
    EXPECT_TRUE(
        session->errorMessages.first().endsWith(importErrorMessage(ImportError::Case::htmlConversionFailed)));
}
