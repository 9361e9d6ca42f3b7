// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ExtractionRoad.h"
#include "ImportLibraryFixture.h"
#include "ZRImportOperationProbe.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqCalendar.h"
#include "import/ZRImportSession.h"
#include "import/ZRImportTypes.h"
#include "support/RenderedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// Imports scans and pictures and checks what gets stored: the recognised text, the values drawn
// from it, the PDF made from the picture and the untouched original. Most tests write a file, run
// it through an operation with a session and read the document back, while messages for the user
// collect in the session as errors or notices. One test drives a single step of the operation
// through a probe. scanWithTextLayer supplies PDFs whose picture and hidden text differ, so that
// the stored content shows which of the two was read.
QByteArray fixtureBytes(const QString &name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/import/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A one-page scan: a picture of the lines, under an invisible text layer of layerText (none when empty),
// as scanners with a weak text recognition of their own write them.
QByteArray scanWithTextLayer(const QStringList &lines, const QString &layerText)
{
    const QImage image = renderedTextImage(lines, QSizeF(300, 150), 200, 16);
    std::shared_ptr<SmartPDFPage> page = SmartPDFPage::fromImage(image);
    // With an empty text the page gets no layer at all, not an empty one.
    if (!layerText.isEmpty()) {
        SmartFoundPage layer;
        // Same size as the picture, so that the text's rectangle, which ends at 220 across, lies
        // within the page.
        layer.size = SmartFoundSize::fromSize(QSizeF(300, 150));
        layer.items = QList<SmartFoundItem>{SmartFoundItem::make(layerText, QRectF(20, 100, 200, 14))};
        page->setFoundPage(layer);
    }
    SmartPDFDocument document;
    EXPECT_TRUE(document.insertPage(page, 0));
    return document.dataRepresentation();
}

class ZRImportOperationImageContentTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.open(); }

    std::optional<QByteArray> storedBytes(const QString &reference)
    {
        return fixture.library->zqAssetDataForUrl(reference);
    }

    // The one document an import of the file made.
    std::optional<DocumentSchema> imported(const QString &name, const QByteArray &bytes)
    {
        auto session = ImportLibraryFixture::manualSession();
        fixture.run(fixture.operationFor(fixture.writeSource(name, bytes), session));
        EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
        const QList<DocumentSchema> documents = fixture.documents();
        // ASSERT cannot be used in a function that returns a value. A wrong number is reported
        // here, and the empty result lets the caller stop.
        EXPECT_EQ(documents.size(), 1);
        if (documents.size() != 1)
            return std::nullopt;
        return documents.first();
    }

    ImportLibraryFixture fixture;
};

} // namespace

TEST_F(ZRImportOperationImageContentTest, ScannedReceiptEndsWithTheValuesTheExtractionToolPrints)
{
    const QStringList names{u"scanned-receipt-001.jpg"_s, u"scanned-receipt-019.jpg"_s};
    auto session = ImportLibraryFixture::manualSession();
    // Both operations share one session and run as one batch, so the checks for errors and notices
    // cover the two files together.
    std::vector<std::shared_ptr<ZRImportOperation>> operations;
    for (const QString &name : names)
        operations.push_back(fixture.operationFor(fixture.writeSource(name, fixtureBytes(name)), session));
    // Text recognition under the sanitizers, beside other tests, takes its time.
    fixture.run(operations, 240000);
    EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
    EXPECT_TRUE(session->notices.isEmpty()) << session->notices.join(u"; "_s).toStdString();
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), names.size());

    JavascriptFeaturesAPI api;
    for (const DocumentSchema &doc : documents) {
        const QString path = QUrl(doc.urlString()).toLocalFile();
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        // No expected numbers are written down here: the extraction is run again on the file the
        // document's URL points to, and the stored document has to agree with it.
        const ExtractionOutcome expected = extractFile(path, api, std::nullopt);
        ASSERT_TRUE(expected.info) << expected.error.toStdString();
        ASSERT_TRUE(expected.recognised);
        EXPECT_TRUE(doc.ocr());
        EXPECT_EQ(doc.date(), dateFromDays(expected.info->value(u"date"_s).toLongLong()));
        ASSERT_TRUE(doc.gross());
        // Compared as text with two decimals, so that a stored 12.5 and a printed 12.50 count as
        // equal.
        EXPECT_EQ(QString::number(doc.gross()->toDouble(), 'f', 2),
                  decimalText(expected.info->value(u"gross"_s)));
        // The extraction may find no currency; then there is nothing to compare.
        if (const QString currency = expected.info->value(u"currency"_s).toString(); !currency.isEmpty()) {
            EXPECT_EQ(doc.currencyCode(), currency);
        }

        // The stored PDF carries the words as text: what the list's search finds is in the file.
        const std::optional<QByteArray> asset = storedBytes(doc.asset());
        ASSERT_TRUE(asset);
        const std::unique_ptr<SmartPDFDocument> pdf = SmartPDFDocument::fromData(*asset);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->pageCount(), 1);
        const QString layer = pdf->string().value_or(QString());
        EXPECT_GE(layer.size(), 9);
        // Line breaks and runs of spaces may differ between the two texts, so both are reduced to
        // single spaces first.
        EXPECT_EQ(doc.content().simplified(), layer.simplified());
        // Besides the PDF, the picture itself is kept byte for byte.
        EXPECT_EQ(storedBytes(doc.assetOriginal()), fixtureBytes(name));
    }
}

TEST_F(ZRImportOperationImageContentTest, ScanIsReadOnlyWithFewerThanNineLettersOfText)
{
    struct Case {
        const char *name;
        QString layer;
        bool recognised;
        // The picture says "Stationery" and no layer does, so this word tells recognised text from
        // text that was already there.
        QString contentHolds;
    };

    // "Abcd 12.50 efgh äö" has eight letters that count, so the page is recognised anew. "Abcd
    // 12.50 efghi" has nine, so its layer is kept and the picture is not read.
    const Case cases[] = {
        {"no text layer", {}, true, u"Stationery"_s},
        // Digits and accented letters do not count: eight letters are too few.
        {"eight letters", u"Abcd 12.50 efgh äö"_s, true, u"Stationery"_s},
        {"nine letters", u"Abcd 12.50 efghi"_s, false, u"efghi"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DocumentSchema> doc =
            imported(u"%1.pdf"_s.arg(QString::fromLatin1(c.name).replace(u' ', u'-')),
                     scanWithTextLayer({u"Stationery Total 12.50 EUR"_s}, c.layer));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->ocr(), c.recognised);
        EXPECT_TRUE(doc->content().contains(c.contentHolds)) << doc->content().toStdString();
        // imported expects a single document in the library, so each row has to leave it empty.
        fixture.removeDocument(*doc);
    }
}

TEST_F(ZRImportOperationImageContentTest, ConvertedPictureIsAPdfKeepingThePictureAsItsOriginal)
{
    const QByteArray png = plainPng(QSize(60, 40));
    auto operation = std::make_shared<ZRImportOperation>(fixture.library);
    // The state is filled by hand with what an earlier step would have loaded, so the conversion
    // runs alone, without a source file or a session.
    ZRImportOperationPrivate &state = ZRImportOperationProbe::state(*operation);
    state.data = png;
    state.uti = u"public.png"_s;
    ZRImportOperationProbe::run(*operation).processImageContent();
    ASSERT_TRUE(state.data);
    EXPECT_TRUE(state.data->startsWith("%PDF"));
    ASSERT_TRUE(state.uti);
    // Data and type have to change together: a PDF still labelled as PNG would be treated wrongly
    // by whatever reads the type next.
    EXPECT_TRUE(ZRImportTypes::conforms(*state.uti, ZRImportTypes::Kind::pdf)) << state.uti->toStdString();
}

// A JPEG cut off before its end (a copy or download that stopped) is imported as far as it goes, and
// the batch's end alert says that the rest of the picture is missing.
TEST_F(ZRImportOperationImageContentTest, ACutOffJpegIsImportedAndTheBatchIsToldItIsCutOff)
{
    const QByteArray whole = fixtureBytes(u"scanned-receipt-003.jpg"_s);
    // Keeps the cut piece at 1000 bytes or more, so there is a real part of the picture left to
    // import.
    ASSERT_GT(whole.size(), 3000);
    auto session = ImportLibraryFixture::manualSession();
    fixture.run(
        {fixture.operationFor(fixture.writeSource(u"cut.jpg"_s, whole.left(whole.size() / 3)), session)},
        240000);
    EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
    EXPECT_EQ(fixture.documents().size(), 1);
    // A cut picture counts as a notice, not as an error, because a document was still made from
    // it.
    ASSERT_EQ(session->notices.size(), 1);
    EXPECT_TRUE(session->notices.first().startsWith(u"“cut.jpg” is cut off"_s))
        << session->notices.first().toStdString();
}
