// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportOperation.h"

#include "ImportLibraryFixture.h"
#include "ZRImportOperationProbe.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "import/ImportError.h"
#include "import/ZRImportOperationFactory.h"
#include "model/SettingsSchema.h"
#include "model/ZqCoreDataManager.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/MinimalPdf.h"
#include "support/RenderedText.h"
#include "support/ZqLogRecorder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <sys/xattr.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace
{

// Builds a PDF of one page that shows just this text. Tests that need a duplicate write the same
// returned bytes under two names, and tests that need separate documents pass different texts,
// since imports are compared by content and not by file name.
QByteArray textPdf(const QByteArray &text)
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, text);
    return MinimalPdf::build({page});
}

QByteArray pngImage()
{
    // A plain picture in one colour is enough, because the tests look at how its bytes are stored
    // and not at what it shows.
    return plainPng(QSize(40, 30), Qt::darkCyan);
}

// Runs a hook in the middle of the content step, on the operation's thread.
class HookedOperation : public ZRImportOperation
{
public:
    using ZRImportOperation::ZRImportOperation;

    // The hook runs before the body of the step and inside the step's own call. An exception
    // thrown by the hook therefore leaves as if the step had failed, and the body is not run.
    // Whatever a hook shares with the test crosses threads, so flags that both sides use during
    // the run are atomic and main context records are reached through zqMainSync.
    void runStep(Step step, const std::function<void()> &body) override
    {
        // Other steps go straight to their body, and so does this one when no hook is set.
        if (step == Step::processLocalContent && hook)
            hook(*this);
        body();
    }

    // The operation is handed in as an argument so that a hook can cancel it or read its state
    // without capturing the shared_ptr. A captured shared_ptr would make the operation own itself
    // through its hook, and it would not be freed.
    std::function<void(ZRImportOperation &)> hook;
};

// GoogleTest builds a new object of this class for each test, so each one opens its own fixture
// and can count documents from zero.
class ZRImportOperationTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.open(); }

    // Looks up the file behind a document's asset reference. An empty optional is unequal to any
    // QByteArray, so comparing the result with the expected bytes also fails when nothing is
    // stored under the reference.
    std::optional<QByteArray> storedBytes(const QString &reference)
    {
        return fixture.library->zqAssetDataForUrl(reference);
    }

    ImportLibraryFixture fixture;
};

// Follows one PDF from the source folder to the stored record, and checks the three places where
// the result shows: the document, the session's counters, and the notifications sent to the rest
// of the program.
TEST_F(ZRImportOperationTest, PdfBecomesOneDocumentWithItsFileStored)
{
    const QByteArray pdf = textPdf("Invoice 2024-03-01 Total 119.00 EUR");
    const QString path = fixture.writeSource(u"receipt.pdf"_s, pdf);
    auto session = ImportLibraryFixture::manualSession();
    QStringList imported;
    QVariantMap postedSession;
    int selections = 0;
    // Both observers capture local variables by reference, so they are removed right after the
    // run, before those variables go out of scope.
    const auto selectToken =
        ZqNotificationCenter::defaultCenter().addObserver(zq_shouldSelectDocumentByUID,
                                                          nullptr,
                                                          nullptr,
                                                          [&](const ZqNotification &) { ++selections; });
    const auto token = ZqNotificationCenter::defaultCenter().addObserver(
        zq_didImportItem,
        nullptr,
        nullptr,
        [&](const ZqNotification &notification) {
            // Appending, instead of keeping just the last value, lets the comparison below also
            // fail when the same import is announced twice.
            imported.append(notification.userInfo.value(u"docUID"_s).toString());
            postedSession = notification.userInfo.value(u"session"_s).toMap();
        });
    fixture.run(fixture.operationFor(path, session));
    ZqNotificationCenter::defaultCenter().removeObserver(token);
    ZqNotificationCenter::defaultCenter().removeObserver(selectToken);

    // Read after the run has ended, so the busy mark that the record carries during processing
    // must be gone by now.
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    const DocumentSchema &doc = documents.first();
    EXPECT_FALSE(doc.busy());
    EXPECT_EQ(doc.title(), u"receipt.pdf"_s);
    EXPECT_EQ(doc.via(), u"import"_s);
    EXPECT_EQ(doc.urlString(), QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(doc.importGroupDate(), session->date);
    EXPECT_EQ(storedBytes(doc.asset()), pdf);
    EXPECT_TRUE(doc.assetOriginal().isEmpty()) << "a PDF as it came is stored once";
    EXPECT_EQ(session->importCount, 1);
    EXPECT_TRUE(session->errorMessages.isEmpty());
    EXPECT_EQ(imported, QStringList{doc.uid()});
    // As plain values, for the list that selects what the batch imported.
    EXPECT_EQ(postedSession.value(u"date"_s).toDateTime(), session->date);
    // The key is left out, not sent empty, when the session does not come from an observed folder.
    EXPECT_FALSE(postedSession.contains(u"sourceID"_s));
    EXPECT_EQ(selections, 1);
}

// The run reads and writes the library in a worker context of its own, which the closing counts and waits
// for, never in the main context or an uncounted child of it.
TEST_F(ZRImportOperationTest, TheRunWorksInAWorkerContextThatTheClosingWaitsFor)
{
    ZqCoreDataManager *core = fixture.library->core();
    ASSERT_TRUE(core);
    auto operation = std::make_shared<HookedOperation>(fixture.library);
    operation->setUrl(QUrl::fromLocalFile(fixture.writeSource(u"receipt.pdf"_s, textPdf("Total 19.00 EUR"))));
    operation->setImportSession(ImportLibraryFixture::manualSession());
    // Written on the operation's thread and read by the test, hence atomic. The start value of -1
    // tells a hook that never ran apart from a run that was not counted, which would give 0.
    std::atomic<std::int64_t> counted = -1;
    operation->hook = [core, &counted](ZRImportOperation &) { counted = core->atomicCounter(); };
    fixture.run(operation);
    // The one counted context is the worker context of this run, taken while the content step is
    // under way.
    EXPECT_EQ(counted.load(), 1);
    EXPECT_EQ(fixture.documents().size(), 1);
}

// A shared item is a local file, but the address and title handed over with it win over the file's
// own: the record gets the shop address instead of a file URL, and "Order 17" instead of
// "item.pdf".
TEST_F(ZRImportOperationTest, ShareItemKeepsTheAddressItCameFromAndItsSuggestedTitle)
{
    const QString path = fixture.writeSource(u"item.pdf"_s, textPdf("Shared"));
    const ZRImportOperationMaker maker = zqImportOperationMaker(fixture.library);
    ASSERT_TRUE(maker.forSharedItem);
    std::shared_ptr<ZqOperation> operation = maker.forSharedItem(QUrl::fromLocalFile(path),
                                                                 ImportLibraryFixture::manualSession(),
                                                                 u"https://shop.example/order/17"_s,
                                                                 u"Order 17"_s);
    // The maker returns the base type, while the fixture runs import operations, so the pointer is
    // cast back.
    fixture.run(std::dynamic_pointer_cast<ZRImportOperation>(operation));
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first().title(), u"Order 17"_s);
    EXPECT_EQ(documents.first().urlString(), u"https://shop.example/order/17"_s);
}

// A picture is kept twice: converted to PDF as the asset, and byte for byte as the original. A
// PDF, by contrast, leaves the original empty.
TEST_F(ZRImportOperationTest, ImageIsStoredAsPdfAndAsItCame)
{
    const QByteArray png = pngImage();
    const QString path = fixture.writeSource(u"scan.png"_s, png);
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    const std::optional<QByteArray> asset = storedBytes(documents.first().asset());
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->startsWith("%PDF"));
    EXPECT_EQ(storedBytes(documents.first().assetOriginal()), png);
    // The PDF ending is added to the full source name and does not replace its ending, so
    // "scan.png" becomes "scan.png.pdf".
    EXPECT_TRUE(documents.first().asset().contains(u"scan.png.pdf"_s));
}

// The page size must follow from the resolution of the scan and not from its pixel count. A4 at
// 600 dpi is about 4961 by 7016 pixels. At 4 bytes each that makes the 139 MB named below, and
// 4961 / 600 * 72 gives back a width of about 595 points.
TEST_F(ZRImportOperationTest, A600DpiScanImportsAsItCameOnAnA4Page)
{
    // 139 MB decoded, more than Qt's own default bound.
    const QByteArray scan = scannedA4Jpeg({u"Total 12,50 EUR"_s}, 600);
    const QString path = fixture.writeSource(u"scan.jpg"_s, scan);
    auto session = ImportLibraryFixture::manualSession();
    fixture.run(fixture.operationFor(path, session));
    EXPECT_TRUE(session->errorMessages.isEmpty()) << session->errorMessages.join(u"; "_s).toStdString();
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    // The original must be the JPEG file itself, neither scaled down nor encoded again to get
    // below a memory bound.
    EXPECT_EQ(storedBytes(documents.first().assetOriginal()), scan);
    const std::optional<QByteArray> asset = storedBytes(documents.first().asset());
    ASSERT_TRUE(asset);
    PdfDocument pdf(*asset);
    ASSERT_EQ(pdf.pageCount(), 1);
    // Width and height of A4 in points. The tolerance of one point leaves room for rounding to
    // whole pixels, each of which is 0.12 points at 600 dpi.
    EXPECT_NEAR(pdf.page(0)->mediaBox().width(), 595.28, 1);
    EXPECT_NEAR(pdf.page(0)->mediaBox().height(), 841.89, 1);
}

// Without a URL there is no file name to tell the type or to name the asset. The type comes from
// the UTI set here, and the asset is called "unnamed".
TEST_F(ZRImportOperationTest, RawDataBecomesOneDocument)
{
    auto operation = std::make_shared<ZRImportOperation>(fixture.library);
    operation->setImportData(pngImage());
    operation->setImportUTI(u"public.png"_s);
    operation->setImportSession(ImportLibraryFixture::manualSession());
    fixture.run(operation);
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents.first().asset().contains(u"unnamed.pdf"_s));
    // The operation still holds its input after the run, so the stored original can be compared
    // with it directly.
    EXPECT_EQ(storedBytes(documents.first().assetOriginal()), *operation->importData());
}

// One document is imported first, then the same bytes are offered again under another name, once
// for each row. The library is shared by all rows, so their order matters: the row that adds a
// second document has to come last.
TEST_F(ZRImportOperationTest, DuplicatesFollowTheSession)
{
    const QByteArray pdf = textPdf("Duplicate me");
    const QString path = fixture.writeSource(u"first.pdf"_s, pdf);
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    ASSERT_EQ(fixture.documents().size(), 1);
    const QString existingUid = fixture.documents().first().uid();
    const QString copy = fixture.writeSource(u"copy.pdf"_s, pdf);

    int questions = 0;
    bool answer = false;
    // The question is set for the class, not for one operation. It reads the answer by reference,
    // so each row can change the reply without setting the question again.
    ZRImportOperation::setDuplicateQuestion([&] {
        ++questions;
        return answer;
    });

    struct Case {
        const char *name;
        bool selectAfterImport;
        bool fromFolder;
        bool answer;
        // The total in the library after the row, not the number added by it.
        int documents;
        int questions;
        int skipped; // counted for the batch's end alert
    };

    // An observed folder or a session that selects what it imports is not asked about, and its
    // skipped file is counted. Where the question is asked, declining leaves the skipped count at
    // 0. Accepting takes the library from one document to two.
    const Case cases[] = {
        {"watched folder: skipped silently", true, true, false, 1, 0, 1},
        {"selecting session: skipped without a question", true, false, false, 1, 0, 1},
        {"asked, declined", false, false, false, 1, 1, 0},
        {"asked, accepted", false, false, true, 2, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        questions = 0;
        answer = c.answer;
        // A new session for each row, so that its counters start at zero and its date differs from
        // the one the first import left on the document.
        auto session = ImportLibraryFixture::manualSession();
        session->selectAfterImport = c.selectAfterImport;
        if (c.fromFolder)
            session->sourceID = u"source-1"_s;
        fixture.run(fixture.operationFor(copy, session));
        EXPECT_EQ(fixture.documents().size(), c.documents);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(session->duplicateCount, c.skipped);
        EXPECT_TRUE(session->selectAfterImport == c.selectAfterImport) << "the session is not changed";
        // When a hand-made import is not carried out, the existing document stands in for it: it
        // takes over the date of the new session and so joins that batch, although the import
        // count stays 0. Rows from a folder are left out of this check, and so is the accepted
        // row, which makes a document of its own.
        if (!c.fromFolder && c.documents == 1) {
            // Fetched again by its UID, because the change was made by the operation in another
            // context.
            std::optional<DocumentSchema> existing = zqGetRecord<DocumentSchema>(&fixture.moc(), existingUid);
            ASSERT_TRUE(existing);
            EXPECT_EQ(existing->statusCode(), 333);
            EXPECT_EQ(existing->importGroupDate(), session->date);
            EXPECT_EQ(session->importCount, 0);
        }
    }
}

// With detection off, the same file offered by hand a second time becomes a second document, and
// the log says why.
TEST_F(ZRImportOperationTest, DetectionSwitchedOffImportsTheDuplicate)
{
    const QByteArray pdf = textPdf("Twice");
    const QString path = fixture.writeSource(u"twice.pdf"_s, pdf);
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    SettingsSchema::zqSingleton(fixture.moc()).setSDuplicateDetection(false);
    // The setting has to be saved before the run, since the operation works in a context of its
    // own and not in the one changed here.
    fixture.moc().save();
    ZqLogRecorder log;
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    EXPECT_EQ(fixture.documents().size(), 2);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"Duplicate detection disabled, allowing import of duplicate: "_s)
                  .size(),
              1);
}

// The counterpart to the test above: the same setting and the same file, but a session with a
// sourceID. That ID alone keeps the duplicate out, as a folder that offers its files again would
// otherwise fill the library with copies.
TEST_F(ZRImportOperationTest, AnObservedFolderNeverImportsADuplicateEvenWithDetectionOff)
{
    const QByteArray pdf = textPdf("Offered at every start");
    const QString path = fixture.writeSource(u"kept.pdf"_s, pdf);
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    SettingsSchema::zqSingleton(fixture.moc()).setSDuplicateDetection(false);
    fixture.moc().save();
    auto observed = ImportLibraryFixture::manualSession();
    observed->sourceID = u"source-1"_s;
    fixture.run(fixture.operationFor(path, observed));
    EXPECT_EQ(fixture.documents().size(), 1);
    EXPECT_EQ(observed->importCount, 0);
}

// Six operations enter the queue together, before any of them has stored a document. Looking for a
// finished duplicate in the library is not enough here: the operations must also know of each
// other, or several would find nothing and import.
TEST_F(ZRImportOperationTest, TwoIdenticalFilesTogetherGiveOneDocument)
{
    const QByteArray pdf = textPdf("Dropped twice at once");
    std::vector<std::shared_ptr<ZRImportOperation>> operations;
    auto session = ImportLibraryFixture::manualSession();
    for (int i = 0; i < 6; ++i)
        operations.push_back(
            fixture.operationFor(fixture.writeSource(u"same-%1.pdf"_s.arg(i), pdf), session));
    fixture.run(operations);
    EXPECT_EQ(fixture.documents().size(), 1);
    EXPECT_EQ(session->importCount, 1);
}

// An operation whose content is already being imported by another one must wait for the outcome
// instead of giving up at once. If it were skipped as a duplicate and the first one then failed,
// neither file would reach the library.
TEST_F(ZRImportOperationTest, FailedFirstOfTwoIdenticalFilesLetsTheSecondImport)
{
    const QByteArray pdf = textPdf("The first one fails");
    auto session = ImportLibraryFixture::manualSession();
    auto failing = std::make_shared<HookedOperation>(fixture.library);
    failing->setUrl(QUrl::fromLocalFile(fixture.writeSource(u"a.pdf"_s, pdf)));
    failing->setImportSession(session);
    std::atomic<bool> release = false;
    // Holds the first operation in its content step until the test lets go, then makes it fail
    // like an item without data.
    failing->hook = [&](ZRImportOperation &) {
        while (!release)
            QThread::msleep(5);
        throw ImportError(ImportError::Case::dataMissing);
    };
    auto second = fixture.operationFor(fixture.writeSource(u"b.pdf"_s, pdf), session);
    fixture.module().importQueue().addOperation(failing);
    // The record of the first operation shows up in the main context while it is still held. Only
    // then is the second one queued, otherwise it could get ahead and become the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.documents().size() == 1; }));
    fixture.module().importQueue().addOperation(second);
    QTest::qWait(300);
    // A fixed wait cannot prove that the second would never finish, but 300 ms give it time to go
    // wrong if it did not wait.
    EXPECT_FALSE(second->isFinished()) << "the second waits for the first one's outcome";
    release = true;
    fixture.run({failing, second});
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    // The record of the failed operation is gone and the one left belongs to the second file. The
    // session they share shows both outcomes: one import and one error.
    EXPECT_TRUE(documents.first().asset().contains(u"b.pdf"_s));
    EXPECT_EQ(session->importCount, 1);
    EXPECT_EQ(session->errorMessages.size(), 1);
}

// While the content is processed, the main context must already hold a saved record marked busy,
// so that the document can be shown as being imported. The hook looks at this from the middle of
// the run.
TEST_F(ZRImportOperationTest, BusyRecordIsInTheMainContextWhileContentIsProcessed)
{
    auto operation = std::make_shared<HookedOperation>(fixture.library);
    operation->setUrl(QUrl::fromLocalFile(fixture.writeSource(u"busy.pdf"_s, textPdf("busy"))));
    operation->setImportSession(ImportLibraryFixture::manualSession());
    bool seenBusy = false;
    operation->hook = [&](ZRImportOperation &self) {
        QString uid;
        ZRImportOperationPrivate &state = ZRImportOperationProbe::state(self);
        // The record belongs to the context of the run and is read inside that context. Just the
        // UID, a plain string, is carried over to the main thread.
        state.privateMOC->performAndWait([&] { uid = state.doc->uid(); });
        // Blocks the operation's thread until the main thread has done the lookup, which works
        // because the main thread keeps serving such calls while the fixture waits for the run.
        seenBusy = zqMainSync([&] {
            std::optional<DocumentSchema> found = zqGetRecord<DocumentSchema>(&fixture.moc(), uid);
            // An object ID that is no longer temporary shows that the record was saved and not
            // merely inserted.
            return found && found->busy() && !found->object()->objectID().isTemporary();
        });
    };
    fixture.run(operation);
    EXPECT_TRUE(seenBusy);
    ASSERT_EQ(fixture.documents().size(), 1);
    EXPECT_FALSE(fixture.documents().first().busy());
}

// Cancelling has to undo a record that the run created, but must leave alone a document that was
// there before and was only the target of the import. Both rows therefore end with the same single
// document.
TEST_F(ZRImportOperationTest, CancelInTheMiddleDeletesOnlyWhatTheRunMade)
{
    const QString existingPath = fixture.writeSource(u"existing.pdf"_s, textPdf("existing"));
    auto session = ImportLibraryFixture::manualSession();
    fixture.run(fixture.operationFor(existingPath, session));
    ASSERT_EQ(fixture.documents().size(), 1);
    const QString existingUid = fixture.documents().first().uid();

    struct Case {
        const char *name;
        bool intoExisting;
    };

    for (const Case c : {Case{"new document", false}, Case{"existing document", true}}) {
        SCOPED_TRACE(c.name);
        auto cancelSession = ImportLibraryFixture::manualSession();
        cancelSession->selectAfterImport = false;
        auto operation = std::make_shared<HookedOperation>(fixture.library);
        // The row's name serves as text, so the content differs between the rows and from the
        // existing document. A duplicate could end the run before the step in which the hook
        // cancels it.
        operation->setUrl(QUrl::fromLocalFile(fixture.writeSource(u"cancel.pdf"_s, textPdf(c.name))));
        operation->setImportSession(cancelSession);
        if (c.intoExisting)
            operation->setObjectUID(existingUid);
        operation->hook = [](ZRImportOperation &self) { self.cancel(); };
        fixture.run(operation);
        const QList<DocumentSchema> documents = fixture.documents();
        ASSERT_EQ(documents.size(), 1);
        EXPECT_EQ(documents.first().uid(), existingUid);
        EXPECT_FALSE(documents.first().busy());
        EXPECT_EQ(cancelSession->importCount, 0);
        // The user's own cancel is no error and leaves no message, unlike a library that closes
        // during the run, as in the next test.
        EXPECT_TRUE(cancelSession->errorMessages.isEmpty());
        EXPECT_FALSE(cancelSession->selectAfterImport);
    }
}

// The operation itself is not cancelled here. It notices the closing library after the content
// step has begun, removes its record and reports the end as an error with the name of the file.
TEST_F(ZRImportOperationTest, LibraryClosingDuringTheRunEndsItInTheErrorPath)
{
    auto operation = std::make_shared<HookedOperation>(fixture.library);
    operation->setUrl(QUrl::fromLocalFile(fixture.writeSource(u"closing.pdf"_s, textPdf("closing"))));
    auto session = ImportLibraryFixture::manualSession();
    operation->setImportSession(session);
    operation->hook = [&](ZRImportOperation &) { fixture.library->setLibraryState(LibraryState::closing); };
    fixture.run(operation);
    // The state is put back and waiting events are handled before the documents are counted, so
    // the count shows what the run left behind.
    fixture.library->setLibraryState(LibraryState::ready);
    QCoreApplication::processEvents();
    EXPECT_FALSE(operation->isCancelled());
    EXPECT_TRUE(fixture.documents().isEmpty());
    EXPECT_EQ(session->errorMessages, QStringList{u"closing.pdf: Operation was cancelled"_s});
}

// The target is looked up before a record is made, so nothing has to be cleaned up. The message
// begins with "Unknown" although the URL names into.pdf.
TEST_F(ZRImportOperationTest, MissingExistingDocumentEndsBeforeAnythingIsMade)
{
    auto operation = fixture.operationFor(fixture.writeSource(u"into.pdf"_s, textPdf("into")),
                                          ImportLibraryFixture::manualSession());
    operation->setObjectUID(u"no-such-document"_s);
    fixture.run(operation);
    EXPECT_TRUE(fixture.documents().isEmpty());
    EXPECT_EQ(operation->importSession()->errorMessages,
              QStringList{u"Unknown: The document to import into no longer exists."_s});
}

TEST_F(ZRImportOperationTest, CancelledBeforeStartDoesNothing)
{
    auto operation = fixture.operationFor(fixture.writeSource(u"never.pdf"_s, textPdf("never")),
                                          ImportLibraryFixture::manualSession());
    operation->cancel();
    // Recording starts after the cancel, so any import line it catches comes from the run.
    ZqLogRecorder log;
    fixture.run(operation);
    EXPECT_TRUE(fixture.documents().isEmpty());
    EXPECT_TRUE(log.matching(u"#import"_s).empty());
}

// Closing begins before the start this time. The operation is started directly and not through the
// queue, so its state can be read as soon as start() returns.
TEST_F(ZRImportOperationTest, ClosingLibraryMakesTheOperationCancelItself)
{
    auto operation = fixture.operationFor(fixture.writeSource(u"late.pdf"_s, textPdf("late")),
                                          ImportLibraryFixture::manualSession());
    fixture.library->setLibraryState(LibraryState::closing);
    operation->start();
    EXPECT_TRUE(operation->isCancelled());
    // No context was made, so the run ended before it touched the library.
    EXPECT_FALSE(ZRImportOperationProbe::state(*operation).privateMOC);
    fixture.library->setLibraryState(LibraryState::ready);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.documents().isEmpty());
}

// Each row is a file that must be refused. All rows share one library, which works because each of
// them has to leave it empty.
TEST_F(ZRImportOperationTest, BadItemsEndInTheErrorPathAndLeaveNothing)
{
    const QString notOfItsType =
        u"The file's content is not what its name says: it is no PDF or picture of that type."_s;

    struct Case {
        const char *name;
        QString file;
        QByteArray bytes;
        // False where no file is to be written: one row needs it missing, the other uses the
        // folder made before the loop.
        bool create;
        QString message;
    };

    // The two kinds of bad picture fail at different points. The row with a PNG signature passes
    // as its type and then cannot be decoded, while plain text has no signature and is refused for
    // not matching its name. The declared size of 100,000 by 100,000 is 10 billion pixels, which
    // has to be refused before memory is taken for them.
    const Case cases[] = {
        {"empty file", u"empty.pdf"_s, {}, true, u"empty.pdf: The file is empty."_s},
        {"missing file", u"gone.pdf"_s, {}, false, u"gone.pdf: The file could not be read."_s},
        {"unreadable image",
         u"broken.png"_s,
         "\x89PNG\r\n\x1A\nnot really",
         true,
         u"broken.png: The file could not be read."_s},
        {"empty picture", u"empty.jpg"_s, {}, true, u"empty.jpg: The file is empty."_s},
        {"text named as a PDF", u"notes.pdf"_s, "Meeting notes\n", true, u"notes.pdf: "_s + notOfItsType},
        {"text named as a picture", u"photo.jpg"_s, "Meeting notes\n", true, u"photo.jpg: "_s + notOfItsType},
        {"picture of too many pixels",
         u"huge.png"_s,
         pngDeclaring(100'000, 100'000),
         true,
         u"huge.png: The picture has too many pixels to be imported."_s},
        {"folder", u"folder"_s, {}, false, u"folder: Files of this type cannot be imported."_s},
        {"PDF whose content inflates to 300 MB",
         u"bomb.pdf"_s,
         [] {
             QFile bomb(QStringLiteral(DK_FIXTURES_DIR "/pdf/content-stream-inflating-twice-to-300-mib.pdf"));
             // If the fixture cannot be opened, the empty bytes lead to the message for an empty
             // file. The row then fails instead of passing without having tested anything.
             return bomb.open(QIODevice::ReadOnly) ? bomb.readAll() : QByteArray();
         }(),
         true,
         u"bomb.pdf: "_s + importErrorMessage(ImportError::Case::contentTooLarge)},
    };
    ASSERT_TRUE(QDir(fixture.sourcesPath()).mkdir(u"folder"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            c.create ? fixture.writeSource(c.file, c.bytes) : QDir(fixture.sourcesPath()).filePath(c.file);
        auto session = ImportLibraryFixture::manualSession();
        // A recorder for each row, so an error line is reported under the row that caused it.
        ZqLogRecorder log;
        fixture.run(fixture.operationFor(path, session));
        EXPECT_TRUE(fixture.documents().isEmpty());
        EXPECT_EQ(session->importCount, 0);
        EXPECT_EQ(session->errorMessages, QStringList{c.message});
        // The file is at fault, not the program: the alert tells the user, and no error line files a
        // problem report for the next start to offer.
        EXPECT_EQ(log.messages(ZqLogLevel_error), QStringList{});
    }
}

// The header makes it a PDF by type, though the pages it refers to are missing. That is enough to
// import it unchanged, whereas text that is merely named as a PDF is refused.
TEST_F(ZRImportOperationTest, DamagedPdfIsKeptAsItCame)
{
    const QByteArray damaged = "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R\n% cut off here";
    const QString path = fixture.writeSource(u"damaged.pdf"_s, damaged);
    auto session = ImportLibraryFixture::manualSession();
    fixture.run(fixture.operationFor(path, session));
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(storedBytes(documents.first().asset()), damaged);
    EXPECT_EQ(session->importCount, 1);
}

TEST_F(ZRImportOperationTest, UnwritableDestinationFailsWithoutTrashingTheSource)
{
    // A file where the assets folder belongs: no asset can be written (as on a read-only or full disk).
    QFile blocker(QDir(fixture.libraryPath()).filePath(u"assets"_s));
    // A directory in this place would keep the file from being created, so it goes first.
    QDir(blocker.fileName()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A reference to the list that the fixture fills, not a copy: entries made later in the test
    // show up in it.
    const QStringList &trashed = fixture.recordTrash();
    const QString path = fixture.writeSource(u"keep.pdf"_s, textPdf("keep me"));
    auto session = ImportLibraryFixture::manualSession();
    session->deleteAfterImport = true;
    fixture.run(fixture.operationFor(path, session));
    // Trashing happens after a delay, so an empty list right after the run would prove nothing.
    // The test waits past that delay before it looks.
    QTest::qWait(int(ZRImportOperation::trashDelay.count()) + 300);
    EXPECT_TRUE(fixture.documents().isEmpty());
    EXPECT_EQ(session->importCount, 0);
    EXPECT_EQ(session->errorMessages.size(), 1);
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The import itself succeeds, and the library is closed while the trashing is still pending. The
// source has to stay where it is, although the session asked for its removal.
TEST_F(ZRImportOperationTest, ASourceIsNotTrashedOnceTheLibraryCloses)
{
    const QStringList &trashed = fixture.recordTrash();
    const QString path = fixture.writeSource(u"closing.pdf"_s, textPdf("closing"));
    auto session = ImportLibraryFixture::manualSession();
    session->deleteAfterImport = true;
    fixture.run(fixture.operationFor(path, session));
    ASSERT_EQ(session->importCount, 1);
    fixture.library->close();
    QTest::qWait(int(ZRImportOperation::trashDelay.count()) + 300);
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The content is processed and only the last save fails. Counting the import or trashing the
// source any earlier than that save would lose the user's file without a document to show for it.
TEST_F(ZRImportOperationTest, FailedSaveIsNotCountedAndKeepsTheSource)
{
    const QStringList &trashed = fixture.recordTrash();
    auto operation = std::make_shared<HookedOperation>(fixture.library);
    const QString path = fixture.writeSource(u"unsaved.pdf"_s, textPdf("never saved"));
    operation->setUrl(QUrl::fromLocalFile(path));
    auto session = ImportLibraryFixture::manualSession();
    session->deleteAfterImport = true;
    operation->setImportSession(session);
    // After the busy record was saved, the database goes out of use: the final save fails. The store is
    // taken here, as the main context belongs to the main thread.
    SqliteStore &store = fixture.moc().store();
    // Runs after the record was first saved and before the content is finished, so the run gets as
    // far as its closing save.
    operation->hook = [&store](ZRImportOperation &) { store.removeFromCoordinator(); };
    fixture.run(operation);
    QTest::qWait(int(ZRImportOperation::trashDelay.count()) + 300);
    EXPECT_EQ(session->importCount, 0);
    EXPECT_EQ(session->errorMessages,
              QStringList{u"unsaved.pdf: The document could not be saved in the library."_s});
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ZRImportOperationTest, SourceGoesToTheTrashOnlyAfterItsDocumentWasSaved)
{
    const QStringList &trashed = fixture.recordTrash();
    const QString path = fixture.writeSource(u"trash.pdf"_s, textPdf("trash me"));
    auto session = ImportLibraryFixture::manualSession();
    session->deleteAfterImport = true;
    fixture.run(fixture.operationFor(path, session));
    ASSERT_EQ(fixture.documents().size(), 1);
    // Checked directly after the run: the document is already saved, but the delay has not passed
    // yet.
    EXPECT_TRUE(trashed.isEmpty()) << "not before the delay";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trashed.isEmpty(); }, 5000));
    // The whole list is compared, so the file must be trashed exactly once. The path is the
    // canonical one, with symbolic links resolved.
    EXPECT_EQ(trashed, QStringList{QFileInfo(path).canonicalFilePath()});
}

// The file lies in a folder of its own, which can be tagged without touching the other sources.
// "Beta" is set on both file and folder and must appear once, so the tags are merged and not just
// joined.
TEST_F(ZRImportOperationTest, FileAndFolderTagsAndCommentReachTheDocument)
{
    const QString path = fixture.writeSource(u"tagged/tagged.pdf"_s, textPdf("tagged"));
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    // The lengths count the text without its closing null byte, 10 for "Alpha,Beta". This first
    // call also finds out whether the file system takes such attributes. Once it has succeeded, a
    // failure of the later ones is an error and no reason to skip.
    if (setxattr(file.constData(), "user.xdg.tags", "Alpha,Beta", 10, 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    ASSERT_EQ(setxattr(folder.constData(), "user.xdg.tags", "Beta", 4, 0), 0);
    ASSERT_EQ(setxattr(file.constData(), "user.xdg.comment", "From the tax office", 19, 0), 0);
    fixture.run(fixture.operationFor(path, ImportLibraryFixture::manualSession()));
    const QList<DocumentSchema> documents = fixture.documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.first().zqTagsAsCommaSeparatedString(), u"Alpha, Beta"_s);
    EXPECT_EQ(documents.first().notes(), u"From the tax office"_s);
}

// Goes through the library's own import call instead of an operation built by the test, then
// closes and opens the library again to see that the document does not merely live in memory.
TEST_F(ZRImportOperationTest, WrittenDocumentReachesTheLibraryFolder)
{
    // Nine letters and more: the PDF is stored as it came, without text recognition.
    const QByteArray pdf = textPdf("End to end import");
    const QString path = fixture.writeSource(u"end.pdf"_s, pdf);
    const QStringList before = fixture.transactionFiles();
    fixture.library->doImport({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<DocumentSchema> documents = fixture.documents();
            // The record appears while it is still busy, so counting documents alone would end the
            // wait too early.
            return documents.size() == 1 && !documents.first().busy();
        },
        20000));
    const QString asset = fixture.documents().first().asset();
    EXPECT_EQ(storedBytes(asset), pdf);
    fixture.close();
    // Compared after closing, so that changes written out on close are included.
    EXPECT_GT(fixture.transactionFiles().size(), before.size());
    // The file as stored in the library folder reads back byte for byte after a fresh open.
    fixture.open();
    ASSERT_EQ(fixture.documents().size(), 1);
    EXPECT_EQ(storedBytes(fixture.documents().first().asset()), pdf);
}

} // namespace
