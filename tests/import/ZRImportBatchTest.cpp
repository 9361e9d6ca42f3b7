// SPDX-License-Identifier: AGPL-3.0-or-later
#include "RecordingImportOperation.h"
#include "foundation/ZqAlerts.h"
#include "import/ZRImport.h"
#include "import/ZRImportSession.h"
#include "library/LibraryPackage.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// The module with its save counted instead of written.
class CountingSaveImport : public ZRImport
{
public:
    using ZRImport::ZRImport;

    // Called at the end of a batch, which makes the counter the tests' sign that the batch is
    // complete.
    void saveLibrary() override { ++saves; }

    int saves = 0;
};

// Replaces the alert and library-opening handlers with ones that record, and supplies operations
// that only note their URL. The tests can so compare what was asked, opened and queued without a
// real import.
class ZRImportBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The choice is kept in the settings and outlives a test; a leftover value would suppress
        // the offer that several tests expect.
        QSettings().remove(ZRImport::observedFolderReminderOffKey);
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.push_back(alert);
            // Follows the number of alerts until the first operation is made and then stays put.
            // With one offer, three operations and a later failure alert it remains 1.
            alertsBeforeFirstOperation = made.empty() ? alerts.size() : alertsBeforeFirstOperation;
            // Read when the alert appears, so a test can choose another button before it runs its
            // batch.
            return answer;
        });
        zqSetLibraryOpener([this](const QUrl &url) { opened.append(url); });
    }

    void TearDown() override
    {
        // Both handlers capture this fixture and must be gone before it is destroyed.
        zqSetAlertHandler({});
        zqSetLibraryOpener({});
        QSettings().remove(ZRImport::observedFolderReminderOffKey);
    }

    // Every item becomes an operation that records it; failing ones report a line as a real import does.
    ZRImportOperationMaker recordingMaker(bool failing = false)
    {
        ZRImportOperationMaker maker;
        maker.forUrl = [this, failing](const QUrl &url, const std::shared_ptr<ZRImportSession> &session) {
            // Noted when the operation is made, not when it runs, so the list shows the order of
            // queuing and not of finishing.
            made.append(url);
            // The operation runs this on the main thread while its worker waits, so the session's
            // list needs no lock.
            return std::make_shared<RecordingImportOperation>([url, session, failing] {
                if (failing)
                    session->errorMessages.append(url.fileName() + u": The file is empty."_s);
            });
        };
        return maker;
    }

    QString path(const QString &relative) const { return folder.filePath(relative); }

    QUrl local(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }

    // Adds the batch, lets the queue run and waits for the save that ends it. expectedSaves is the
    // module's running total, so a second batch on the same module passes 2.
    void runBatch(CountingSaveImport &module, const QList<QUrl> &urls, int expectedSaves = 1)
    {
        module.addImport(urls, std::make_shared<ZRImportSession>(Qt::NoModifier));
        module.resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return module.saves == expectedSaves; }));
    }

    // Below the home folder: the temporary folder of the system is no folder a user observes.
    QTemporaryDir folder{QDir::homePath() + u"/dk-batch-test-XXXXXX"_s};
    std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    // URLs in the order in which their operations were made.
    QList<QUrl> made;
    QList<QUrl> opened;
    std::vector<ZqAlert> alerts;
    std::size_t alertsBeforeFirstOperation = 0;
    int answer = zqAlertFirstButtonResponse + 1; // "Skip"
};

} // namespace

TEST_F(ZRImportBatchTest, AFolderQueuesItsPdfFirstAfterOneOfferAndSkipsItsHiddenFolders)
{
    writeTestFile(path(u"Scans/b.jpg"_s), "\xFF\xD8\xFF\xE0");
    writeTestFile(path(u"Scans/sub/c.jpg"_s), "\xFF\xD8\xFF\xE0");
    writeTestFile(path(u"Scans/a.pdf"_s), "%PDF-1.4\n");
    writeTestFile(path(u"Scans/.partial/d.pdf"_s), "%PDF-1.4\n");
    writeTestFile(path(u".hidden/e.pdf"_s), "%PDF-1.4\n");
    CountingSaveImport module(library, recordingMaker());
    runBatch(module, {local(u".hidden"_s), local(u"Scans"_s)});

    // Three of the five files remain: those below .partial and .hidden are left out, although
    // .hidden is itself an item of the batch.
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0], local(u"Scans/a.pdf"_s));
    // Only the PDF's place is fixed; the two images may follow in either order, hence the sets.
    EXPECT_EQ(QSet<QUrl>(made.begin() + 1, made.end()),
              (QSet<QUrl>{local(u"Scans/b.jpg"_s), local(u"Scans/sub/c.jpg"_s)}));
    ASSERT_EQ(alerts.size(), 1U) << "one offer, for the visible folder";
    EXPECT_EQ(alertsBeforeFirstOperation, 1U) << "asked before anything is queued";
    ASSERT_TRUE(alerts[0].information);
    EXPECT_TRUE(alerts[0].information->endsWith(path(u"Scans"_s)));
}

TEST_F(ZRImportBatchTest, TwoFoldersOfOneBatchBothImport)
{
    writeTestFile(path(u"One/a.pdf"_s), "%PDF-1.4\n");
    writeTestFile(path(u"Two/b.pdf"_s), "%PDF-1.4\n");
    CountingSaveImport module(library, recordingMaker());
    runBatch(module, {local(u"One"_s), local(u"Two"_s)});
    // Comparing lists also checks that the folders keep the order in which they were given.
    EXPECT_EQ(made, (QList<QUrl>{local(u"One/a.pdf"_s), local(u"Two/b.pdf"_s)}));
    EXPECT_EQ(alerts.size(), 2U) << "each folder is offered";
}

TEST_F(ZRImportBatchTest, ALibraryAmongTheItemsIsOpenedAndNothingIsImported)
{
    // An empty folder with this suffix is enough to be taken for a library.
    QDir().mkpath(path(u"Books.dorvane-kestrum"_s));
    writeTestFile(path(u"a.pdf"_s), "%PDF-1.4\n");
    writeTestFile(path(u"b.pdf"_s), "%PDF-1.4\n");
    CountingSaveImport module(library, recordingMaker());
    // The library sits between two files, so the test covers items before and after it. resume()
    // is not called, as opening a library must not depend on the queue running.
    module.addImport({local(u"a.pdf"_s), local(u"Books.dorvane-kestrum"_s), local(u"b.pdf"_s)}, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{local(u"Books.dorvane-kestrum"_s)});
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(module.operationCount(), 0);
}

TEST_F(ZRImportBatchTest, OnlyAHiddenFolderQueuesNothingAndSavesNothing)
{
    writeTestFile(path(u".hidden/e.pdf"_s), "%PDF-1.4\n");
    CountingSaveImport module(library, recordingMaker());
    module.addImport({local(u".hidden"_s)}, nullptr);
    module.resume();
    // Gives posted work a chance to run, so that a wrong save would be counted before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(module.operationCount(), 0);
    EXPECT_EQ(module.saves, 0) << "no completion without candidates";
}

TEST_F(ZRImportBatchTest, NeverAskAgainIsRememberedAndTheFolderStillImports)
{
    writeTestFile(path(u"Scans/a.pdf"_s), "%PDF-1.4\n");
    // The button after "Skip". Choosing it has to store the setting and still import the folder.
    answer = zqAlertFirstButtonResponse + 2;
    CountingSaveImport module(library, recordingMaker());
    runBatch(module, {local(u"Scans"_s)});
    EXPECT_EQ(made.size(), 1);
    EXPECT_TRUE(QSettings().value(ZRImport::observedFolderReminderOffKey).toBool());

    // The counter still holds the first batch's save, so this batch ends at 2.
    runBatch(module, {local(u"Scans"_s)}, 2);
    EXPECT_EQ(alerts.size(), 1U) << "not offered again";
    EXPECT_EQ(made.size(), 2);
}

TEST_F(ZRImportBatchTest, TheCompletionListsTheFirstTenOfTwelveFailuresAndSaves)
{
    QList<QUrl> files;
    for (int i = 0; i < 12; ++i) {
        // Padded to two digits, the names run from item00.png to item11.png.
        writeTestFile(path(u"in/item%1.png"_s.arg(i, 2, 10, QLatin1Char('0'))), "x");
        files.append(local(u"in/item%1.png"_s.arg(i, 2, 10, QLatin1Char('0'))));
    }
    CountingSaveImport module(library, recordingMaker(true));
    runBatch(module, files);
    // The items are single files, so no folder is offered and the failure alert is the only one.
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].message, u"12 entries failed to import."_s);
    ASSERT_TRUE(alerts[0].information);
    // The message counts all twelve failures, while the details stop after ten lines.
    EXPECT_EQ(alerts[0].information->split(u'\n').size(), 10);
}

TEST_F(ZRImportBatchTest, AnObservedFolderBatchIsSavedWithoutAnyAlert)
{
    writeTestFile(path(u"Scans/a.pdf"_s), "%PDF-1.4\n");
    // The operations fail on purpose: a batch without failures would show no failure alert anyway.
    CountingSaveImport module(library, recordingMaker(true));
    auto session = std::make_shared<ZRImportSession>(Qt::NoModifier);
    // A source id marks the session as belonging to an observed folder, which silences both kinds
    // of alert.
    session->sourceID = u"SOURCE-UID"_s;
    module.addImport({local(u"Scans"_s)}, session);
    module.resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return module.saves == 1; }));
    EXPECT_TRUE(alerts.empty()) << "neither the offer nor the failures";
    // No alert has taken the message out, so it is still in the session.
    EXPECT_EQ(session->errorMessages.size(), 1);
}
