// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ImportLibraryFixture.h"
#include "import/ZRImportSession.h"
#include "platform/pdf/PdfDocument.h"
#include "support/MinimalPdf.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace
{

QByteArray invoiceXml(const char *name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/einvoice/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QStringList tagTitles(const DocumentSchema &doc)
{
    QStringList titles;
    for (const TagSchema &tag : doc.zqTags())
        titles.append(tag.title());
    return titles;
}

// A PDF carrying its invoice as an embedded file (of the given name), or an ordinary one without.
QByteArray invoicePdf(const QMap<QByteArray, QByteArray> &embeddedFiles)
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Rechnung RE-2024-0815");
    return MinimalPdf::build({page}, {}, {}, embeddedFiles);
}

class ZRImportOperationPdfContentTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.open(); }

    ImportLibraryFixture fixture;
};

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
    EXPECT_NO_THROW(PdfDocument{*asset});
    EXPECT_TRUE(doc.gross().has_value());
    QStringList titles;
    fixture.moc().performAndWait([&] { titles = tagTitles(doc); });
    EXPECT_EQ(titles, QStringList{u"e-invoice"_s});
}

TEST_F(ZRImportOperationPdfContentTest, XmlThatGivesNoInvoiceIsRefusedAndNothingIsStored)
{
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
        EXPECT_EQ(session->errorMessages,
                  QStringList{u"data.xml: The XML file could not be read as an e-invoice."_s});
    }
}

TEST_F(ZRImportOperationPdfContentTest, OnlyAnEInvoicePdfIsTaggedAndEveryPdfIsStoredAsItCame)
{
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
        EXPECT_EQ(fixture.library->zqAssetDataForUrl(doc.asset()), c.pdf);
        QStringList titles;
        fixture.moc().performAndWait([&] { titles = tagTitles(doc); });
        EXPECT_EQ(titles, c.tags);
        if (c.gross) {
            ASSERT_TRUE(doc.gross());
            EXPECT_EQ(doc.gross()->toString(), *c.gross);
        }
        fixture.removeDocument(doc);
    }
}
