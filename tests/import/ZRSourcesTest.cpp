// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRSources.h"

#include "ImportLibraryFixture.h"
#include "foundation/ZqAlerts.h"
#include "import/ZRImportSession.h"
#include "import/ZRSourceFolder.h"
#include "model/RecordLookup.h"
#include "model/SourceSchema.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Runs tracked folders against real directories and records the imports they trigger. The importer
// set by the fixture stores its URLs and session as a batch instead of importing, and the alert
// handler stores each alert and replies with a preset answer. Adding a folder offers the folder
// itself at once; files written later arrive as batches after a short delay, which needs a running
// event loop. Tests therefore add a folder, wait for its watch, write files and then wait for the
// number of batches they expect.
struct Batch {
    QList<QUrl> urls;
    std::shared_ptr<ZRImportSession> session;
};

class ZRSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.isValid());
        fixture.open();
        sources = makeSources();
        // The handler is global and captures the fixture, so TearDown must take it away before the
        // fixture is gone.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts.push_back(alert);
            return answer;
        });
    }

    void TearDown() override
    {
        zqSetAlertHandler({});
        // Destroyed by hand because its importer writes to batches, which is declared later and
        // would otherwise be destroyed first.
        sources.reset();
    }

    // Builds a further instance on the same library, which lets a test play a restart: the folder
    // records stay, the watches and the started state do not.
    std::unique_ptr<ZRSources> makeSources()
    {
        auto made = std::make_unique<ZRSources>(fixture.library);
        // Short enough for quick tests, yet files written back to back can still fall into one
        // delivery.
        made->setImportDelay(std::chrono::milliseconds(50));
        made->setImporter([this](const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session) {
            batches.push_back({urls, session});
        });
        return made;
    }

    QString folder(const QString &name) const
    {
        const QString path = folders.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Adds the folder and waits until it is watched.
    void addWatched(const QString &path)
    {
        // The spy has to exist before the call, since the signal is emitted during it; the count
        // is checked without running the event loop.
        QSignalSpy rebuilt(sources.get(), &ZRSources::observersRebuilt);
        sources->addTrackedFolder(QUrl::fromLocalFile(path), u"settings"_s);
        ASSERT_EQ(rebuilt.size(), 1);
        QTest::qWait(100); // the watching thread sets its watches up
    }

    // Runs the event loop while waiting, so watch events and the delay timer get through. It
    // returns false on timeout, which a test can also use to show that nothing more comes.
    bool waitForBatches(std::size_t count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return batches.size() >= count; }, timeoutMs);
    }

    // Placed in the home folder because folders under /tmp are refused as system folders.
    QTemporaryDir folders{QDir::homePath() + u"/dk-sources-test-XXXXXX"_s};
    ImportLibraryFixture fixture;
    std::unique_ptr<ZRSources> sources;
    std::vector<Batch> batches;
    std::vector<ZqAlert> alerts;
    // Read at the time of each alert, so a test can change the reply between two questions.
    int answer = zqAlertFirstButtonResponse;
};

} // namespace

TEST_F(ZRSourcesTest, AnAddedFolderImportsItsContentsAtOnceAndANewFileAfterTheDelay)
{
    const QString scans = folder(u"Scans"_s);
    writeTestFile(scans + u"/old.pdf"_s, "%PDF-1.4\n");
    addWatched(scans);
    ASSERT_EQ(batches.size(), 1U);
    // The batch names the folder, not old.pdf in it; the session's sourceID ties the import to the
    // stored record.
    EXPECT_EQ(batches[0].urls, QList<QUrl>{QUrl::fromLocalFile(scans)});
    ASSERT_TRUE(batches[0].session->sourceID);
    const QList<SourceSchema> records = sources->trackedFolders();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(*batches[0].session->sourceID, records.first().uid());
    EXPECT_FALSE(records.first().pattern().isEmpty()) << "the folder's reference is stored";
    EXPECT_EQ(sources->observedFoldersCount(), 1);

    // Created after the folder was added, so it counts just the announcement for new.pdf.
    QSignalSpy announced(sources.get(), &ZRSources::willUpdateWatchedFolders);
    writeTestFile(scans + u"/new.pdf"_s, "%PDF-1.4\n");
    ASSERT_TRUE(waitForBatches(2));
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(batches[1].urls, QList<QUrl>{QUrl::fromLocalFile(scans + u"/new.pdf"_s)});
    EXPECT_EQ(batches[1].session->sourceID, batches[0].session->sourceID);
    EXPECT_FALSE(batches[1].session->isManualMode);
}

TEST_F(ZRSourcesTest, AStartOffersEachFolderOnceAndNothingLater)
{
    const QString scans = folder(u"Scans"_s);
    writeTestFile(scans + u"/a.pdf"_s, "%PDF-1.4\n");
    writeTestFile(scans + u"/b.pdf"_s, "%PDF-1.4\n");
    addWatched(scans);
    sources = makeSources(); // the library opened again
    // Drops the batch that adding the folder produced, so what is counted below comes from the
    // start alone.
    batches.clear();
    sources->startAll();
    ASSERT_TRUE(sources->hasStarted());
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches[0].urls, QList<QUrl>{QUrl::fromLocalFile(scans)});
    // Here the timeout is the expected result: 1500 ms is many times the import delay of 50 ms.
    EXPECT_FALSE(waitForBatches(2, 1500)) << "the files already there are not offered a second time";
}

TEST_F(ZRSourcesTest, FilesOfTwoFoldersInOneBatchEachImportWithTheirFolder)
{
    const QString one = folder(u"One"_s);
    const QString two = folder(u"Two"_s);
    addWatched(one);
    addWatched(two);
    // Each of the two folders was offered when it was added; those batches must not count toward
    // the two awaited below.
    batches.clear();
    writeTestFile(one + u"/a.pdf"_s, "%PDF-1.4\n");
    writeTestFile(two + u"/b.pdf"_s, "%PDF-1.4\n");
    ASSERT_TRUE(waitForBatches(2));
    QSet<QUrl> imported;
    QSet<QString> folderIds;
    // Collected into sets because the order in which the two folders report is not fixed.
    for (const Batch &batch : batches) {
        imported += QSet<QUrl>(batch.urls.begin(), batch.urls.end());
        folderIds.insert(batch.session->sourceID.value_or(QString()));
    }
    EXPECT_EQ(imported,
              (QSet<QUrl>{QUrl::fromLocalFile(one + u"/a.pdf"_s), QUrl::fromLocalFile(two + u"/b.pdf"_s)}));
    EXPECT_EQ(folderIds.size(), 2) << "one session per folder";
}

TEST_F(ZRSourcesTest, RemovingThreeFoldersSavesOnceAndRebuildsTheObserverOnce)
{
    QStringList uids;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        addWatched(folder(name));
    for (const SourceSchema &record : sources->trackedFolders())
        uids.append(record.uid());
    ASSERT_EQ(uids.size(), 4);
    QSignalSpy rebuilt(sources.get(), &ZRSources::observersRebuilt);
    // Takes the first three of four uids in one call. One signal instead of three shows that the
    // observer is rebuilt after the whole removal, not after each folder.
    sources->removeTrackedFolders(uids.mid(0, 3));
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_FALSE(fixture.moc().hasChanges()) << "saved";
    EXPECT_EQ(sources->observedFoldersCount(), 1);
    EXPECT_EQ(sources->getSourceFilePaths(), QStringList{folder(u"D"_s)});
}

TEST_F(ZRSourcesTest, AMissingFolderIsKeptOrRemovedAsTheUserAnswers)
{
    const QString gone = folder(u"Gone"_s);
    addWatched(gone);
    QDir(gone).removeRecursively();
    // The order of the answers matters. The first button keeps the record, so the second round has
    // something to ask about; the other way round, the second start would find no folder and no
    // alert would come.
    for (const int choice : {zqAlertFirstButtonResponse, zqAlertFirstButtonResponse + 1}) {
        SCOPED_TRACE(choice);
        answer = choice;
        alerts.clear();
        sources = makeSources();
        sources->startAll();
        // The question may come after startAll has returned, so it is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }));
        EXPECT_TRUE(alerts[0].information && alerts[0].information->contains(gone));
    }
    EXPECT_TRUE(sources->trackedFolders().isEmpty()) << "removed by the second answer";
    EXPECT_FALSE(fixture.moc().hasChanges());
}

TEST_F(ZRSourcesTest, HiddenLibraryAndSystemFoldersAreNotAdded)
{
    // An empty directory with the library ending in its name is enough to be refused.
    const QString library = folder(u"Books.dorvane-kestrum"_s);

    // Each refusal is said in the window, with its own reason: a folder under /tmp is a system one.
    const struct {
        QString path;
        const char *reason;
    } refused[] = {
        {folder(u".hidden"_s), "hidden"},
        {library, "library"},
        {u"/usr"_s, "“/usr”"},
        {u"/tmp"_s, "“/tmp”"},
        {folder(u"missing"_s) + u"/x"_s, "no folder"},
    };

    // Each path must raise exactly one alert that names the path in its message and the reason in
    // its information. No record and no batch may remain after all five.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        alerts.clear();
        sources->addTrackedFolder(QUrl::fromLocalFile(c.path), u"import"_s);
        ASSERT_EQ(alerts.size(), 1U);
        EXPECT_TRUE(alerts[0].message.contains(c.path)) << alerts[0].message.toStdString();
        EXPECT_TRUE(alerts[0].information && alerts[0].information->contains(QString::fromUtf8(c.reason)))
            << alerts[0].information.value_or(QString()).toStdString();
    }
    EXPECT_TRUE(sources->trackedFolders().isEmpty());
    EXPECT_TRUE(batches.empty());
}

TEST_F(ZRSourcesTest, TheFolderCacheIsKeptPerLibraryAndFollowsAChangedRecord)
{
    const QString first = folder(u"First"_s);
    const QString second = folder(u"Second"_s);
    // One record serves both library names, which gives two cache entries under the same uid.
    SourceSchema record = zqCreateRecord<SourceSchema>(fixture.moc(), u"SAME-UID"_s, u"F"_s, u"test"_s);
    record.setFolderPath(first);
    EXPECT_EQ(zqSourceFolderURL(u"LIB-1"_s, record), QUrl::fromLocalFile(first));
    // Another library with a record of the same uid (a copy of the library) names another folder.
    record.setFolderPath(second);
    EXPECT_EQ(zqSourceFolderURL(u"LIB-2"_s, record), QUrl::fromLocalFile(second));
    // LIB-1 had First in its cache. The record now names Second, so a lookup that went by library
    // and uid alone would return the outdated folder.
    EXPECT_EQ(zqSourceFolderURL(u"LIB-1"_s, record), QUrl::fromLocalFile(second)) << "the record changed";

    // The stored reference now names First while the path still names Second, so the result tells
    // which of them is used.
    record.setPattern(*zqSourceFolderPattern(QUrl::fromLocalFile(first)));
    EXPECT_EQ(zqSourceFolderURL(u"LIB-1"_s, record), QUrl::fromLocalFile(first))
        << "the stored reference first";
    record.setPattern(u"not base64 !"_s);
    EXPECT_EQ(zqSourceFolderURL(u"LIB-1"_s, record), QUrl::fromLocalFile(second)) << "then the path";
    // Unlike the text before it, this decodes as base64 but holds no reference. The lookup then
    // ends without a folder and does not fall back to the path.
    record.setPattern(QString::fromLatin1(QByteArray("no bookmark").toBase64()));
    EXPECT_FALSE(zqSourceFolderURL(u"LIB-1"_s, record)) << "a reference that names nothing is no folder";
}
