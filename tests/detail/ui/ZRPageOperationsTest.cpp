// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPageOperations.h"

#include "DetailFixture.h"
#include "content/SmartPDFDocument.h"
#include "detail/ui/ZRPDFWriteBack.h"
#include "detail/ui/ZqContextMenuItem.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "model/AssetInfo.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/ZqLogRecorder.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QThread>

#include <sqlite3.h>

#include <future>

using namespace Qt::StringLiterals;

namespace
{

// Pages told apart by their width: 110, 120, 130, ... points.
QByteArray numberedPdf(int pages)
{
    QList<MinimalPdf::Page> list;
    for (int index = 0; index < pages; ++index) {
        MinimalPdf::Page page;
        page.mediaBox = QRectF(0, 0, 110 + 10 * index, 200);
        list.append(page);
    }
    return MinimalPdf::build(list);
}

// Reads back the order of the pages: {120, 110, 130} means that the first two of a numberedPdf(3)
// changed places. The width comes from the media box, which rotation leaves alone, so a rotated
// page can still be recognised.
QList<int> pageWidths(const QByteArray &pdf)
{
    PdfDocument document(pdf);
    QList<int> widths;
    for (int index = 0; index < document.pageCount(); ++index)
        widths.append(int(document.page(index)->mediaBox().width()));
    return widths;
}

// From now on every save of a record into the database fails, as on a full disk.
void refuseRecordWrites(const QString &databasePath)
{
    // Triggers are part of the database file, so they go on working for the store's own connection
    // after this one is closed. Inserts and updates abort, while reading still works, which lets
    // the view load the stored PDF again.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath.toUtf8().constData(), &db), SQLITE_OK);
    const int code = sqlite3_exec(
        db,
        "CREATE TRIGGER refuseInsert BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON records BEGIN SELECT RAISE(ABORT, 'refused'); END;",
        nullptr,
        nullptr,
        nullptr);
    sqlite3_close(db);
    // Checked after closing, so that a failure does not leave the connection open.
    ASSERT_EQ(code, SQLITE_OK);
}

// Gives the document a three-page PDF and holds write-backs in a queue. A test can thus look at
// the view after an operation, change the surroundings, and then let the store happen with
// imports->runQueued(). Alerts are recorded and answered instead of shown.
class ZRPageOperationsTest : public DetailFixture
{
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp(), so the flag already holds while the base does its work.
        queuedImports = true;
        DetailFixture::SetUp();
        DocumentSchema record = document();
        record.zqSetAssetData(numberedPdf(3), u"Receipt"_s, u"application/pdf"_s);
        ASSERT_TRUE(moc->save());
        // Replaces the real alert, which would wait for a user. The message is kept for the test
        // and alertAnswer is returned as the button pressed.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.append(alert.message);
            return alertAnswer;
        });
    }

    void TearDown() override
    {
        // The handler captures this fixture, so it has to be removed before the fixture is gone.
        zqSetAlertHandler({});
        DetailFixture::TearDown();
    }

    // Expects the three pages from SetUp(); a test that stores another PDF has to call shownView()
    // itself.
    ZRPDFView *view()
    {
        ZRPDFView *shown = shownView();
        EXPECT_EQ(shown->pageCount(), 3);
        return shown;
    }

    // The items of the view's page menu by their action, with the title item under "title".
    QHash<QString, QAction *> pageMenuItems(ZRPDFView *shown, std::unique_ptr<QMenu> &menu)
    {
        // The caller's pointer keeps the menu alive, because the returned hash points at its
        // actions. A second call replaces the menu, so the hash from the first call must not be
        // used after it.
        menu = shown->pageMenu(false);
        QHash<QString, QAction *> items;
        if (!menu)
            return items;
        const QList<QAction *> actions = menu->actions();
        for (QAction *item : actions) {
            if (!item->isSeparator())
                items.insert(item->objectName().isEmpty() ? u"title"_s : item->objectName(), item);
        }
        return items;
    }

    // Acts as a chosen menu item does: the page index is set first, as opening the menu would, and
    // the sender is a ZqContextMenuItem. That type makes the view keep the index; a plain QAction
    // makes it take the page in view instead.
    void sendFromMenu(ZRPDFView *shown, int page, const QString &action)
    {
        shown->setCurrentPageIndex(page);
        ZqContextMenuItem item(u"item"_s);
        shown->performAction(action, &item);
    }

    // Takes the file's name from the document's asset URL, and gives an empty string when there is
    // no asset or the URL cannot be read.
    QString storedName() const
    {
        const std::optional<AssetInfo> info = assetInfoFromAssetUrl(document().zqAsset().value_or(QString()));
        return info ? info->name : QString();
    }

    QByteArray storedPdf() const { return document().zqAssetData().value_or(QByteArray()); }

    QStringList alerts;
    // The first button confirms by default; a test sets another value to decline.
    int alertAnswer = zqAlertFirstButtonResponse;
};

} // namespace

TEST_F(ZRPageOperationsTest, PageMenuTitlesAndEnablingFollowThePage)
{
    ZRPDFView *shown = view();
    std::unique_ptr<QMenu> menu;
    shown->setCurrentPageIndex(0);
    QHash<QString, QAction *> items = pageMenuItems(shown, menu);
    ASSERT_TRUE(items.contains(u"title"_s));
    EXPECT_EQ(items[u"title"_s]->text(), u"Page 1 of 3"_s);
    EXPECT_FALSE(items[u"title"_s]->isEnabled());

    struct Row {
        const char *action;
        bool onFirst;
        bool onLast;
    };

    // The two flags are the enabled states expected on page 1 and on page 3. They differ for the
    // two moves alone: the first page cannot go up and the last cannot go down.
    const Row rows[] = {{"doPDFPageMoveUp:", false, true},
                        {"doPDFPageMoveDown:", true, false},
                        {"doPDFPageRotateLeft:", true, true},
                        {"doPDFPageRotateRight:", true, true},
                        {"doPDFPageRemove:", true, true},
                        {"doPDFAppend:", true, true},
                        {"doPDFRemove:", true, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        const QString action = QString::fromLatin1(row.action);
        ASSERT_TRUE(items.contains(action));
        // The type matters and not just the text, since the view tells its menu's items from other
        // senders by it.
        EXPECT_NE(dynamic_cast<ZqContextMenuItem *>(items[action]), nullptr);
        EXPECT_EQ(items[action]->isEnabled(), row.onFirst);
    }
    shown->setCurrentPageIndex(2);
    // Enabling is settled when the menu is built, so a new menu is needed after the page has
    // changed.
    items = pageMenuItems(shown, menu);
    EXPECT_EQ(items[u"title"_s]->text(), u"Page 3 of 3"_s);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        EXPECT_EQ(items[QString::fromLatin1(row.action)]->isEnabled(), row.onLast);
    }
}

TEST_F(ZRPageOperationsTest, AOnePageDocumentKeepsItsPage)
{
    DocumentSchema record = document();
    record.zqSetAssetData(numberedPdf(1), u"Receipt"_s, u"application/pdf"_s);
    ASSERT_TRUE(moc->save());
    // Not view(), which expects three pages.
    ZRPDFView *shown = shownView();
    ASSERT_EQ(shown->pageCount(), 1);
    std::unique_ptr<QMenu> menu;
    const QHash<QString, QAction *> items = pageMenuItems(shown, menu);
    EXPECT_EQ(items[u"title"_s]->text(), u"Page 1 of 1"_s);
    EXPECT_FALSE(items[u"doPDFPageRemove:"_s]->isEnabled());
    EXPECT_FALSE(items[u"doPDFPageMoveUp:"_s]->isEnabled());
    EXPECT_FALSE(items[u"doPDFPageMoveDown:"_s]->isEnabled());
    // Sent although the item is disabled, so the operation itself has to refuse and not just the
    // menu. Nothing may be queued, and the view must keep its page.
    sendFromMenu(shown, 0, u"doPDFPageRemove:"_s);
    EXPECT_TRUE(imports->queued.empty());
    EXPECT_EQ(shown->pageCount(), 1);
}

TEST_F(ZRPageOperationsTest, EachOperationChangesTheViewAndStoresTheWholePdfNamedForIt)
{
    ZRPDFView *shown = view();

    struct Step {
        const char *action;
        int page;
        const char *storedName;
        QList<int> widths;
    };

    // The steps build on one another and cannot be reordered. From 110, 120, 130, moving index 1
    // up gives 120, 110, 130; moving index 0 down restores the order; removing index 2 leaves 110,
    // 120; the rotation keeps the widths.
    const Step steps[] = {
        {"doPDFPageMoveUp:", 1, "moved-page-up.pdf", {120, 110, 130}},
        {"doPDFPageMoveDown:", 0, "moved-page-down.pdf", {110, 120, 130}},
        {"doPDFPageRemove:", 2, "removed-page.pdf", {110, 120}},
        {"doPDFPageRotateLeft:", 0, "rotated-left.pdf", {110, 120}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.action);
        sendFromMenu(shown, step.page, QString::fromLatin1(step.action));
        EXPECT_TRUE(
            waitFor([&] { return shown->pageCount() == step.widths.size() && shown->isDocumentReady(); }));
        // The view has already changed at this point while the store is still waiting: one
        // operation queues one write-back, which runs on the next line.
        ASSERT_EQ(imports->queued.size(), 1u);
        ASSERT_TRUE(imports->runQueued());
        EXPECT_EQ(storedName(), QString::fromLatin1(step.storedName));
        EXPECT_EQ(pageWidths(storedPdf()), step.widths);
        EXPECT_FALSE(moc->hasChanges()) << "the main context was saved";
    }
    // Rotation is counted clockwise, so a left turn from 0 gives 270. The right turn below adds
    // 90, and 360 wraps round to 0.
    EXPECT_EQ(PdfDocument(storedPdf()).page(0)->rotation(), 270);
    sendFromMenu(shown, 0, u"doPDFPageRotateRight:"_s);
    ASSERT_TRUE(imports->runQueued());
    EXPECT_EQ(storedName(), u"rotated-right.pdf"_s);
    EXPECT_EQ(PdfDocument(storedPdf()).page(0)->rotation(), 0);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ZRPageOperationsTest, AnotherSenderActsOnThePageInTheMiddleOfTheView)
{
    ZRPDFView *shown = view();
    // The remembered index and the page in view are made to differ. Had the view used index 2, the
    // move would have been possible and something would be queued; with page 0 from the view, it
    // is refused.
    shown->setCurrentPageIndex(2);
    shown->goToPage(0);
    QAction plain(u"Move page up"_s);
    shown->performAction(u"doPDFPageMoveUp:"_s, &plain);
    EXPECT_EQ(shown->currentPageIndex(), shown->currentPage());
    EXPECT_TRUE(imports->queued.empty()) << "page 1 cannot move up";
}

TEST_F(ZRPageOperationsTest, AFailedStoreShowsTheStoredPdfAgainAndTellsTheUser)
{
    ZRPDFView *shown = view();
    const QString before = document().zqAsset().value_or(QString());
    sendFromMenu(shown, 0, u"doPDFPageRemove:"_s);
    ASSERT_TRUE(waitFor([&] { return shown->pageCount() == 2; }));
    // Put in place after the page was removed from the view and before the queued write-back runs,
    // so it is the store that fails and not the operation.
    refuseRecordWrites(folder.databasePath());
    ZqLogRecorder log;
    ASSERT_TRUE(imports->runQueued());
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); })) << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(alerts.first(), zqLocalized(u"pdfPages.storeFailedTitle"_s));
    // The view had shown two pages since the removal; after the failure it loads the stored PDF
    // and is back at three.
    EXPECT_TRUE(waitFor([&] { return shown->pageCount() == 3 && shown->isDocumentReady(); }));
    EXPECT_EQ(document().zqAsset().value_or(QString()), before);
    EXPECT_TRUE(log.messages().filter(u"Failed to update PDF in database: "_s).size() == 1);
}

TEST_F(ZRPageOperationsTest, AClosingLibraryStoresNothing)
{
    ZRPDFView *shown = view();
    const QString before = document().zqAsset().value_or(QString());
    sendFromMenu(shown, 0, u"doPDFPageRotateRight:"_s);
    // The state changes between queueing and running, so the write-back meets a library that was
    // ready when it was asked for. It must stop quietly: no new asset, no log message and no
    // alert.
    library->setLibraryState(LibraryState::closing);
    ZqLogRecorder log;
    ASSERT_TRUE(imports->runQueued());
    EXPECT_EQ(document().zqAsset().value_or(QString()), before);
    EXPECT_TRUE(log.messages().filter(u"Failed to update PDF"_s).isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
    // Put back so that the fixture is taken down with the library in its usual state.
    library->setLibraryState(LibraryState::ready);
}

// The window goes while a page change is being stored: the view that asked is deleted, the library closes
// and the window lets go of it, all while the queued write-back holds the library on the queue's thread.
// The write-back then stores nothing and tells no one, and the library ends on the main thread, not on
// the queue's thread with the write-back's last reference.
TEST_F(ZRPageOperationsTest, TheLibraryClosesWhileAQueuedWriteBackHoldsItAndItsViewIsDeleted)
{
    ZRPDFView *shown = view();
    const QString before = document().zqAsset().value_or(QString());
    sendFromMenu(shown, 0, u"doPDFPageRotateRight:"_s);
    ASSERT_EQ(imports->queued.size(), 1u);
    std::optional<bool> endedOnMainThread;
    // Connected without a context object, so the lambda runs directly on whichever thread destroys
    // the library. That makes currentThread() the answer the test is after.
    QObject::connect(library.get(), &QObject::destroyed, [&endedOnMainThread] {
        endedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // Two handshakes fix the order between the threads: held tells the main thread that the
    // write-back has its reference to the library, and goOn lets the write-back continue.
    std::promise<void> held;
    std::future<void> holding = held.get_future();
    std::promise<void> goOn;
    // The shared future can be copied along with the lambda, which a plain future cannot. The hook
    // may run just once here, as a second set_value() on held would throw.
    zrSetWriteBackHeldHook([&held, goingOn = goOn.get_future().share()] {
        held.set_value();
        goingOn.wait();
    });
    // The window's closing, served by the main thread while the queue's thread runs the write-back.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            // Blocks the main thread until the write-back holds the library. Without it the
            // references below could be gone before the write-back took its own.
            holding.wait();
            detail.reset();
            open.reset();
            moc = nullptr;
            library->close();
            library.reset();
            // Comes last, when the test's own references have been let go, so the write-back goes
            // on with the reference that keeps the library alive.
            goOn.set_value();
        },
        Qt::QueuedConnection);
    ZqLogRecorder log;
    const bool ran = imports->runQueued();
    // Removed before the assertion, because the hook refers to local variables and must not
    // outlive this test when the assertion fails.
    zrSetWriteBackHeldHook({});
    ASSERT_TRUE(ran);
    // The library's end is waited for with the event loop running, since it has to take place on
    // the main thread and may come after runQueued() has returned.
    ASSERT_TRUE(waitFor([&] { return endedOnMainThread.has_value(); }));
    EXPECT_TRUE(*endedOnMainThread);
    EXPECT_TRUE(log.messages().filter(u"Failed to update PDF"_s).isEmpty());
    EXPECT_TRUE(alerts.isEmpty());

    // The first library is gone, so the folder is opened anew. This reads what is really on disk
    // and shows that the document still has its old asset.
    const std::shared_ptr<ZRDorvaneLibrary> reopened = folder.openReady();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(reopened->moc().get(), uid)->zqAsset().value_or(QString()), before);
    reopened->close();
}

TEST_F(ZRPageOperationsTest, ALockedDocumentRefusesEveryOperation)
{
    setRevisionSafety(true);
    ZRPDFView *shown = view();
    const char *actions[] =
        {"doPDFPageMoveDown:", "doPDFPageRotateLeft:", "doPDFPageRemove:", "doPDFRemove:"};
    for (const char *action : actions) {
        SCOPED_TRACE(action);
        // The menu's check and the action itself are tried separately: the action is sent even
        // though validation has refused it.
        EXPECT_FALSE(shown->validateAction(QString::fromLatin1(action), nullptr));
        sendFromMenu(shown, 0, QString::fromLatin1(action));
    }
    EXPECT_TRUE(imports->queued.empty());
    // Removing the PDF normally asks first, so an empty list shows that the lock is checked before
    // the question is put.
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(document().zqAsset().has_value());
}

TEST_F(ZRPageOperationsTest, RemovingThePdfAsksFirstAndSaves)
{
    ZRPDFView *shown = view();
    alertAnswer = 0; // closed without a choice
    sendFromMenu(shown, 0, u"doPDFRemove:"_s);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(document().zqAsset().has_value());
    alertAnswer = zqAlertFirstButtonResponse;
    sendFromMenu(shown, 0, u"doPDFRemove:"_s);
    // Unlike the page operations, the removal does not go through the import queue: the asset, and
    // the original with it, is gone as soon as the action returns.
    EXPECT_FALSE(document().zqAsset().has_value());
    EXPECT_FALSE(document().zqAssetOriginal().has_value());
    EXPECT_FALSE(moc->hasChanges()) << "the removal was saved";
    EXPECT_TRUE(waitFor([shown] { return !shown->hasDocument(); }));
}

TEST_F(ZRPageOperationsTest, AppendingAPictureOrAPdfAddsItsPagesAtTheEnd)
{
    QTemporaryDir files;
    const QString picture = files.filePath(u"scan.png"_s);
    const QString pdf = files.filePath(u"more.pdf"_s);
    {
        // The inner block closes both files, so their contents are complete on disk before they
        // are appended.
        QFile out(picture);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(DetailTestPdfs::picture());
        QFile second(pdf);
        ASSERT_TRUE(second.open(QIODevice::WriteOnly));
        second.write(numberedPdf(2));
    }
    ZRPDFView *shown = view();
    // Opens the panel through the action and finds it by its object name; the action returns with
    // the panel still open. An empty path stands for the user cancelling. Otherwise the panel's
    // signal is emitted by hand, so no real selection has to be made.
    const auto append = [&](const QString &path) {
        sendFromMenu(shown, 0, u"doPDFAppend:"_s);
        QFileDialog *panel = shown->window()->findChild<QFileDialog *>(u"appendPanel"_s);
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return;
        if (path.isEmpty()) {
            panel->reject();
            return;
        }
        Q_EMIT panel->fileSelected(path);
        panel->close();
    };
    append(QString());
    EXPECT_TRUE(imports->queued.empty()) << "a cancelled panel writes nothing";
    append(picture);
    ASSERT_TRUE(imports->runQueued());
    EXPECT_EQ(storedName(), u"added-page.pdf"_s);
    // The first three widths show that the old pages kept their order. The picture's page is
    // checked by the count, 4, and not by its width.
    EXPECT_EQ(pageWidths(storedPdf()).mid(0, 3), (QList<int>{110, 120, 130}));
    EXPECT_EQ(pageWidths(storedPdf()).size(), 4);
    append(pdf);
    ASSERT_TRUE(imports->runQueued());
    // The second append builds on the first: the PDF's two pages land behind the four already
    // stored, at indexes 4 and 5.
    EXPECT_EQ(pageWidths(storedPdf()).mid(4), (QList<int>{110, 120}));
}
