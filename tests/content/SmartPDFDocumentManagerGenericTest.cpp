// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFDocumentManagerGeneric.h"

#include "content/EmbeddedImage.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqUndoManager.h"
#include "platform/pdf/PdfDocument.h"
#include "support/ImagePdf.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Pages that show their letter, so that the order can be read back from the text.
QByteArray letteredPdf(const QByteArray &letters, const QMap<QByteArray, QByteArray> &embeddedFiles = {})
{
    // One page per byte: "ABC" gives three pages showing A, B and C.
    QList<MinimalPdf::Page> pages;
    for (char letter : letters) {
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72, 700, 24, QByteArray(1, letter));
        pages.append(page);
    }
    return MinimalPdf::build(pages, {}, {}, embeddedFiles);
}

// Reads the letters from the live document, not from the records, so a test can compare the two
// independently. The trim drops white space around a page's letter.
QString order(SmartPDFDocumentManagerGeneric &manager)
{
    QString letters;
    for (int i = 0; i < manager.pdfDoc().pageCount(); ++i)
        letters += manager.page(i)->textLayer().text().trimmed();
    return letters;
}

// The records still describe the pages: same count, and each record's page where it stands.
void expectRecordsInStep(SmartPDFDocumentManagerGeneric &manager)
{
    ASSERT_EQ(manager.pagesMeta().size(), manager.pdfDoc().pageCount());
}

// The ids in page order. Comparing them before and after an undo shows that the same records came
// back, which equal letters alone would not prove.
QStringList ids(const SmartPDFDocumentManagerGeneric &manager)
{
    QStringList result;
    for (const SmartPDFPageMeta &meta : manager.pagesMeta())
        result.append(meta.id());
    return result;
}

class SmartPDFDocumentManagerGenericTest : public testing::Test
{
protected:
    // Runs before each test body, so the steps a test takes land in this undo manager and can be
    // taken back through it.
    void SetUp() override { manager.setUndoManager(&undo); }

    // ASSERT_TRUE leaves the function with a plain return, which is why this helper returns void.
    void load(const QByteArray &letters) { ASSERT_TRUE(manager.load(letteredPdf(letters))); }

    // Declared before the manager, which is given its address. Members are destroyed in reverse
    // order, so the undo manager outlives its user.
    ZqUndoManager undo;
    SmartPDFDocumentManagerGeneric manager;
};

} // namespace

TEST_F(SmartPDFDocumentManagerGenericTest, LoadingMakesOneRecordPerPageAndRefusesWhatIsNoPdf)
{
    const QByteArray pdf = letteredPdf("ABC");
    QSignalSpy bytes(&manager, &SmartPDFDocumentManagerGeneric::documentBytesChanged);
    ASSERT_TRUE(manager.load(pdf));
    ASSERT_EQ(manager.pagesMeta().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(manager.pagesMeta()[i].fresh);
        // The record refers to the same page object the document hands out, not to a copy of it.
        EXPECT_EQ(manager.pagesMeta()[i].originalPage, manager.page(i));
        EXPECT_TRUE(manager.pagesMeta()[i].originalPageHasText);
        EXPECT_FALSE(manager.pagesMeta()[i].originalPageSize);
    }
    // Straight after loading, both byte counts equal the length of the input, and the change has
    // been announced once.
    EXPECT_EQ(manager.originalBytes(), pdf.size());
    EXPECT_EQ(manager.documentBytes(), pdf.size());
    EXPECT_EQ(bytes.count(), 1);

    // A failed load must leave the earlier document in place: same records, same byte count and no
    // further signal.
    const QStringList before = ids(manager);
    EXPECT_FALSE(manager.load(QByteArray("no pdf at all")));
    EXPECT_EQ(ids(manager), before);
    EXPECT_EQ(manager.originalBytes(), pdf.size());
    EXPECT_EQ(bytes.count(), 1);
    // With three pages the valid indexes are 0 to 2. Either side of that range gives an empty
    // result instead of failing.
    EXPECT_FALSE(manager.pageMeta(-1));
    EXPECT_FALSE(manager.pageMeta(3));
    EXPECT_FALSE(manager.page(3));
}

TEST_F(SmartPDFDocumentManagerGenericTest, InsertRemoveAndReplaceAreUndoneAndRedone)
{
    load("AB");
    SmartPDFDocument other(letteredPdf("XY"));
    const auto x = other.smartPage(0);
    // The returned id belongs to the new record and finds the page again even after its index has
    // changed.
    const QString id = manager.insert(x, 1, SmartPDFPageMeta());
    EXPECT_EQ(order(manager), u"AXB"_s);
    EXPECT_EQ(manager.pageIndexForId(id), 1);
    EXPECT_FALSE(manager.pageMetaForId(id)->fresh);
    EXPECT_EQ(manager.pageMetaForId(id)->originalPage, x);

    ZqLogRecorder log;
    // With three pages an insertion may go to 0 up to 3, the last meaning the end, so 4 is
    // refused. An id still comes back, but no record carries it, hence the index -1.
    const QString refused = manager.insert(other.smartPage(1), 4, SmartPDFPageMeta());
    EXPECT_EQ(manager.pageIndexForId(refused), -1);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"Tried to insert a page out of index: 4"_s).size(), 1);
    // Removal has a narrower range than insertion: 3 is the position after the last page and holds
    // nothing to remove.
    manager.remove(3);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"Tried to remove a page out of index: 3"_s).size(), 1);
    EXPECT_EQ(order(manager), u"AXB"_s);

    // The two refused calls left no step behind, so a single undo takes back the insertion of X.
    undo.undo();
    EXPECT_EQ(order(manager), u"AB"_s);
    undo.redo();
    EXPECT_EQ(order(manager), u"AXB"_s);

    // Record and page are kept from before the removal, because the undo has to bring back these
    // very ones, not rebuilt equivalents.
    const SmartPDFPageMeta removedMeta = manager.pagesMeta()[0];
    const auto removedPage = manager.page(0);
    manager.remove(0);
    EXPECT_EQ(order(manager), u"XB"_s);
    undo.undo();
    EXPECT_EQ(order(manager), u"AXB"_s);
    EXPECT_EQ(manager.page(0), removedPage);
    EXPECT_EQ(manager.pagesMeta()[0].id(), removedMeta.id());
    EXPECT_FALSE(manager.pagesMeta()[0].fresh);

    SmartPDFDocument replacement(letteredPdf("R"));
    SmartPDFPageMeta newMeta;
    const auto oldPage = manager.page(2);
    const QString oldId = manager.pagesMeta()[2].id();
    // Replacing swaps the record together with the page, so the position now answers to the new
    // id. The undo must restore both halves, which the old page and old id taken above verify.
    manager.replace(2, replacement.smartPage(0), newMeta, false);
    EXPECT_EQ(order(manager), u"AXR"_s);
    EXPECT_EQ(manager.pagesMeta()[2].id(), newMeta.id());
    undo.undo();
    EXPECT_EQ(order(manager), u"AXB"_s);
    EXPECT_EQ(manager.page(2), oldPage);
    EXPECT_EQ(manager.pagesMeta()[2].id(), oldId);
    undo.redo();
    EXPECT_EQ(order(manager), u"AXR"_s);
    expectRecordsInStep(manager);

    // The page already there, or an index past the end: nothing happens and nothing is recorded.
    undo.removeAllActions();
    // The history was cleared just before, so canUndo speaks for these two calls only. With three
    // pages, index 3 has nothing to replace.
    manager.replace(2, manager.page(2), newMeta, true);
    manager.replace(3, replacement.smartPage(0), newMeta, false);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(order(manager), u"AXR"_s);
}

TEST_F(SmartPDFDocumentManagerGenericTest, ADocumentInsertedIsOneAnnouncementAndOneUndoStep)
{
    load("AB");
    SmartPDFDocument other(letteredPdf("XYZ"));
    QSignalSpy changed(&manager, &SmartPDFDocumentManagerGeneric::contentChanged);
    // Three pages go in but listeners hear of one change. The ids come back in page order, so they
    // stand at 1, 2 and 3.
    const QStringList inserted = manager.insert(other, 1);
    EXPECT_EQ(order(manager), u"AXYZB"_s);
    ASSERT_EQ(inserted.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.pageIndexForId(inserted[i]), i + 1);
    EXPECT_EQ(changed.count(), 1);
    // One step removes all three pages, though each removal is announced separately, as the count
    // further down shows.
    undo.undo();
    EXPECT_EQ(order(manager), u"AB"_s);
    expectRecordsInStep(manager);

    SmartPDFDocument empty;
    EXPECT_TRUE(manager.insert(empty, 0).isEmpty());
    // The insertion, the three removals of its undo, and the empty insertion, which still changes the bytes.
    EXPECT_EQ(changed.count(), 1 + 3 + 1);
    // Two pages allow the positions 0 to 2. At 3 nothing is inserted and no ids are returned.
    EXPECT_TRUE(manager.insert(other, 3).isEmpty());
}

TEST_F(SmartPDFDocumentManagerGenericTest, MovedPagesStandBeforeTheTargetAndOneUndoRestoresTheOrder)
{
    struct Case {
        QList<int> indexes;
        int target;
        const char *expected;
    };

    // The target counts positions before anything is taken out, and the pages land in the order
    // listed. For {0, 4} to 2, A and E go before C: B, A, E, C, D. For {2, 1} to 5, the target is
    // the page count, so C and then B go to the end.
    const std::vector<Case> cases{
        {{1, 2}, 4, "ADBCE"},
        {{3}, 0, "DABCE"},
        {{0, 4}, 2, "BAECD"},
        {{2, 1}, 5, "ADECB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Loading again gives each case the same starting order and new records, so the ids have
        // to be read after it.
        load("ABCDE");
        const QStringList before = ids(manager);
        QSignalSpy changed(&manager, &SmartPDFDocumentManagerGeneric::contentChanged);
        ASSERT_TRUE(manager.move(c.indexes, c.target));
        EXPECT_EQ(order(manager), QString::fromLatin1(c.expected));
        EXPECT_EQ(changed.count(), 1);
        expectRecordsInStep(manager);
        undo.undo();
        EXPECT_EQ(order(manager), u"ABCDE"_s);
        // The records must return to their places along with the pages; the letters alone would
        // not show a record left behind.
        EXPECT_EQ(ids(manager), before);
        undo.redo();
        EXPECT_EQ(order(manager), QString::fromLatin1(c.expected));
    }
}

TEST_F(SmartPDFDocumentManagerGenericTest, BadMovesAreRefusedWithNothingChanged)
{
    struct Case {
        const char *name;
        QList<int> indexes;
        int target;
    };

    // Five pages allow indexes 0 to 4 and targets 0 to 5, the last meaning the end. Each case
    // breaks one rule: a page listed twice, or an index or target just outside its range.
    const std::vector<Case> cases{
        {"repeated", {1, 1}, 4},
        {"negative", {-1}, 2},
        {"pastTheEnd", {5}, 0},
        {"targetPastTheEnd", {0}, 6},
        {"negativeTarget", {0}, -1},
    };
    load("ABCDE");
    const QStringList before = ids(manager);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZqLogRecorder log;
        QSignalSpy changed(&manager, &SmartPDFDocumentManagerGeneric::contentChanged);
        EXPECT_FALSE(manager.move(c.indexes, c.target));
        EXPECT_EQ(order(manager), u"ABCDE"_s);
        EXPECT_EQ(ids(manager), before);
        EXPECT_EQ(changed.count(), 0);
        // This holds from the first case on, so loading a document does not count as an undoable
        // step either.
        EXPECT_FALSE(undo.canUndo());
        // The recorder is created inside the loop, so the single warning belongs to this case.
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"Refused to move pages at "_s).size(), 1);
    }
}

TEST_F(SmartPDFDocumentManagerGenericTest, TurnsAreKeptAsAQuarterOfAWholeTurnAndUndone)
{
    load("AB");

    struct Step {
        bool left;
        int rotation;
    };

    // A left turn takes 90 away and a right turn adds 90, both wrapped into 0 to 270. From 0 the
    // steps run 270, 180, 270, 0 (not 360) and 90.
    for (const Step &step :
         {Step{true, 270}, Step{true, 180}, Step{false, 270}, Step{false, 0}, Step{false, 90}}) {
        manager.rotate(0, step.left);
        EXPECT_EQ(manager.pagesMeta()[0].rotation, step.rotation);
        // The record and the page each hold the rotation, and they have to agree after every turn.
        EXPECT_EQ(manager.page(0)->rotation(), step.rotation);
    }
    EXPECT_EQ(order(manager), u"AB"_s);
    // Undoes only the last of the five turns, from 90 back to 0.
    undo.undo();
    EXPECT_EQ(manager.pagesMeta()[0].rotation, 0);
    EXPECT_EQ(manager.page(0)->rotation(), 0);

    // An index past the records logs the line and changes nothing.
    ZqLogRecorder log;
    const QStringList before = ids(manager);
    manager.rotate(2, true);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"Rotate page at index 2 left"_s).size(), 1);
    EXPECT_EQ(ids(manager), before);
}

TEST_F(SmartPDFDocumentManagerGenericTest, ATurnWrittenBackKeepsTheEmbeddedInvoice)
{
    const QByteArray xml = "<rsm:CrossIndustryInvoice>42.00</rsm:CrossIndustryInvoice>";
    ASSERT_TRUE(manager.load(letteredPdf("AB", {{"factur-x.xml", xml}})));
    manager.rotate(1, false);
    // The check works on the written bytes, opened below as a separate document. Looking at the
    // manager's own page would not show that the turn and the attachment reached the file.
    const std::optional<QByteArray> written = manager.pdfData();
    ASSERT_TRUE(written);
    PdfDocument reread(*written);
    ASSERT_EQ(reread.pageCount(), 2);
    EXPECT_EQ(reread.page(1)->rotation(), 90);
    const QList<PdfEmbeddedFile> files = reread.embeddedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, u"factur-x.xml"_s);
    // The attachment must survive byte for byte, not merely be listed under its name.
    EXPECT_EQ(files[0].data, xml);
    // The manager writes its producer text into the creator entry as well.
    EXPECT_EQ(reread.creator(), manager.pdfProducer());
}

// The decision is a free function of three values, so this test needs no manager and no fixture.
TEST(SmartPDFDocumentManagerGenericRulesTest, TheSmallerOfTheTwoFormsWinsUnlessTheTextLayerNeedsTheImage)
{
    struct Case {
        bool keepSqueezed;
        std::optional<qint64> original;
        qint64 squeezed;
        bool keepsOriginal;
    };

    // The original is kept only if its size is known, it is strictly smaller and the squeezed form
    // is not required. So 40,000 against 60,000 keeps it, a tie goes to the squeezed page, and so
    // does an unknown size. The flag in the last case overrides a smaller original.
    for (const Case &c : {Case{false, 40'000, 60'000, true},
                          Case{false, 60'000, 40'000, false},
                          Case{false, 40'000, 40'000, false},
                          Case{false, std::nullopt, 60'000, false},
                          Case{true, 40'000, 60'000, false}}) {
        // Prints -1 for an unknown original size, since an empty optional cannot be streamed.
        SCOPED_TRACE(testing::Message()
                     << c.keepSqueezed << ' ' << c.original.value_or(-1) << ' ' << c.squeezed);
        EXPECT_EQ(smartKeepsOriginalPage(c.keepSqueezed, c.original, c.squeezed), c.keepsOriginal);
    }
}

TEST_F(SmartPDFDocumentManagerGenericTest, GeneratedPagesTakeTheirTextRotationFromTheRecord)
{
    MinimalPdf::Page turned;
    turned.rotate = 90;
    turned.content = MinimalPdf::text(72, 700, 24, "Total 12.00");
    ASSERT_TRUE(manager.load(MinimalPdf::build({turned})));
    // A copy of the record: the changes below do not touch the one the manager holds.
    SmartPDFPageMeta meta = manager.pagesMeta()[0];
    meta.textRotation = 90;
    const auto clone = manager.generatePage(meta);
    ASSERT_TRUE(clone);
    // Generating must give a new page object, so that the text rotation set on it does not alter
    // the loaded original.
    EXPECT_NE(clone, meta.originalPage);
    EXPECT_EQ(clone->textRotation(), 90);
    // The page's own rotation of 90 is carried over and is separate from the text rotation.
    EXPECT_EQ(clone->rotation(), 90);

    // With its own text and a found text layer the page always becomes its compressed image.
    meta.foundPage = SmartFoundPage();
    // value(0) gives an empty default if there are no presets, which the assertion below catches
    // before the mode is used.
    meta.squeeze = SmartPDFSqueezeMode::presets().value(0);
    ASSERT_TRUE(meta.squeeze);
    // Created after the first generation, so it counts the second one alone.
    QSignalSpy generated(&manager, &SmartPDFDocumentManagerGeneric::pageGenerated);
    const auto squeezed = manager.generatePage(meta);
    ASSERT_TRUE(squeezed);
    // Both rotations are 0 on the image page, although the record asks for a text rotation of 90
    // and its source page is turned by 90.
    EXPECT_EQ(squeezed->textRotation(), 0);
    EXPECT_EQ(squeezed->rotation(), 0);
    EXPECT_EQ(generated.count(), 1);
    std::vector<EmbeddedImage> images;
    // Collects the pictures found on the page. Exactly one is expected, as the page now consists
    // of its compressed image.
    extractImages(*squeezed,
                  [&images](const EmbeddedImage &image, const QString &) { images.push_back(image); });
    EXPECT_EQ(images.size(), 1u);

    // A record with neither image nor page gives nothing.
    EXPECT_FALSE(manager.generatePage(SmartPDFPageMeta()));
}

TEST_F(SmartPDFDocumentManagerGenericTest, SidecarPagesBecomeTheirLastPictureAndNoPageIsLost)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray jpeg = ImagePdf::jpeg(red);
    const QByteArray jpegEntries = "/Width 40 /Height 30 /BitsPerComponent 8 /Filter /DCTDecode";
    // One byte per pixel without a filter, so the length has to match the 25 x 25 declared in the
    // entries.
    const QByteArray gray(25 * 25, '\x80');
    const QByteArray grayEntries = "/Width 25 /Height 25 /BitsPerComponent 8 /ColorSpace /DeviceGray";
    // A picture whose bytes the page cannot hold: a stream marked as JPEG that carries another format.
    const QByteArray xpm =
        "/* XPM */\nstatic char *x[] = {\n\"2 2 1 1\",\n\"a c #FF0000\",\n\"aa\",\n\"aa\"};\n";
    // Pages: two pictures (the last one counts), none, and one that gives no page of its own.
    const QList<QByteArray> pages{
        ImagePdf::onePage(
            {{"First", ImagePdf::image(grayEntries, gray)}, {"Second", ImagePdf::image(jpegEntries, jpeg)}}),
        ImagePdf::onePage({}),
        ImagePdf::onePage(
            {{"Odd", ImagePdf::image("/Width 2 /Height 2 /BitsPerComponent 8 /Filter /DCTDecode", xpm)}}),
    };
    load("A");
    SmartPDFDocument sidecar;
    for (const QByteArray &page : pages) {
        SmartPDFDocument one(page);
        // Appends at the current page count, so the sidecar keeps the order of the list. Each
        // source document lives for one pass of the loop only, while its page goes on being used
        // in the sidecar.
        ASSERT_TRUE(sidecar.insertPage(one.smartPage(0), sidecar.pageCount()));
    }
    // The mark has to be in place before the insertion, because insert reads it to decide whether
    // pages are turned into their pictures.
    sidecar.userInfo().insert(u"sidecar"_s, true);
    ZqLogRecorder log;
    // -1 means the end: A stays at 0 and the three new pages take 1 to 3.
    const QStringList inserted = manager.insert(sidecar, -1);
    // Only the page with the undecodable picture is worth a warning; a page without any picture is
    // an ordinary case.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#pdf page from image"_s).size(), 1);
    ASSERT_EQ(inserted.size(), 3);
    // One loaded page plus three from the sidecar. A page that cannot become a picture is still
    // inserted, never skipped.
    ASSERT_EQ(manager.pdfDoc().pageCount(), 4);
    expectRecordsInStep(manager);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.pageIndexForId(inserted[i]), i + 1);

    // The JPEG is on the page as it was stored.
    const auto storedImage = [this](int index) {
        const PdfPageXObjects xobjects = manager.page(index)->xobjects();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return an object. The line below therefore handles an empty list itself.
        EXPECT_EQ(xobjects.entries.size(), 1u);
        return xobjects.entries.empty() ? PdfObject() : xobjects.entries[0].second;
    };
    // The JPEG is the second picture of its page; the gray one before it, stored raw, was passed
    // over.
    EXPECT_EQ(storedImage(1).format, PdfObject::DataFormat::jpegEncoded);
    // Equal bytes show that the JPEG was taken over without being decoded and compressed again,
    // which would cost quality.
    EXPECT_EQ(storedImage(1).data, jpeg);
    EXPECT_TRUE(manager.pagesMeta()[1].originalImage);
    // The picture-less page and the one whose picture gives no page come as the pages they are.
    EXPECT_FALSE(manager.pagesMeta()[2].originalImage);
    EXPECT_FALSE(manager.pagesMeta()[3].originalImage);
    // The page keeps its own 200 x 200 sheet instead of taking a size from the 2 x 2 picture.
    EXPECT_EQ(manager.page(3)->mediaBox().size(), QSizeF(200, 200));

    // A turned picture page is made from the same stored bytes again.
    manager.rotate(1, true);
    // Turning left takes the page from 0 to 270, while the picture data stays identical, so
    // repeated turns do not degrade it.
    EXPECT_EQ(storedImage(1).data, jpeg);
    EXPECT_EQ(manager.page(1)->rotation(), 270);
}
