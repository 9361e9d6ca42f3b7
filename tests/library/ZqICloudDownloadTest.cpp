// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqICloudDownload.h"

#include "FakeStartupHost.h"
#include "LibraryFixture.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqThrowException.h"
#include "model/ZqCloudProvider.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace
{

// A cloud service that keeps the files it was told about as placeholders until the test (or a number of
// status reads) brings them; every other file is a plain local one.
class FakeCloudProvider : public ZqCloudProvider
{
public:
    // Marks a file as a placeholder. With -1 it stays one, with 0 the first status read finds it
    // current, and with n above 0 the first n reads report it as not downloaded. The path is the
    // map key and must equal what toLocalFile returns for the file's URL.
    void keepInCloud(const QString &path, int readsUntilCurrent = -1)
    {
        const std::lock_guard guard(lock);
        remaining[path] = readsUntilCurrent;
    }

    // Each read moves the file on, although the method is const. A count of 2 gives notDownloaded
    // (2 to 1), notDownloaded (1 to 0), then current on every later read.
    std::optional<DownloadStatus> downloadStatus(const QUrl &fileUrl) const override
    {
        const std::lock_guard guard(lock);
        const QString path = fileUrl.toLocalFile();
        // Comes before the map lookup, so a file that was marked and then deleted throws instead
        // of still counting as a placeholder.
        if (!QFileInfo::exists(path))
            throw ZqThrowException(QStringLiteral("no such file"));
        const auto found = remaining.find(path);
        // No value means that the file is not the cloud's business, which is the case for paths
        // not passed to keepInCloud.
        if (found == remaining.end())
            return std::nullopt;
        if (found->second == 0)
            return DownloadStatus::current;
        // A negative count is left as it is, so such a file does not arrive however often it is
        // read.
        if (found->second > 0)
            --found->second;
        return DownloadStatus::notDownloaded;
    }

    bool isDownloading(const QUrl &) const override { return false; }

    // Only notes the file name. The request does not bring the file; the status reads do.
    void startDownloading(const QUrl &fileUrl) override
    {
        const std::lock_guard guard(lock);
        started.append(QFileInfo(fileUrl.toLocalFile()).fileName());
    }

    // Gives no watch and drops the callback, so no change is announced and an arrival shows only
    // when the status is read again.
    std::unique_ptr<Watch> watch(const QUrl &, std::function<void()>) override { return nullptr; }

    // Held by each method that touches the map or the list, as status reads may come from another
    // thread than the test's. It is mutable, like the map, because downloadStatus is const.
    mutable std::mutex lock;
    mutable std::map<QString, int> remaining;
    QStringList started;
};

// A library-like folder: the info file, transactions, and the documents' files in "Assets".
struct CloudFolder {
    QTemporaryDir root;
    std::shared_ptr<FakeCloudProvider> provider = std::make_shared<FakeCloudProvider>();

    QString path(const QString &relative) const { return root.filePath(relative); }

    // Creates the file on disk and returns its full path, ready for keepInCloud. The file has to
    // exist first, since the fake throws for a missing path.
    QString add(const QString &relative)
    {
        const QString file = path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
        return file;
    }

    QUrl url() const { return QUrl::fromLocalFile(root.path()); }
};

TEST(ZqICloudDownloadTest, CheckSkipsAssetsInAnyCaseHiddenFilesAndLocalFiles)
{
    CloudFolder folder;
    folder.add(QStringLiteral("info.json"));
    // All four are placeholders, yet none may count: three lie in the assets folder in different
    // spellings and one is hidden.
    for (const char *name : {"assets/a/1.dat", "Assets/b/2.dat", "ASSETS/3.dat", ".hidden.dat"})
        folder.provider->keepInCloud(folder.add(QString::fromLatin1(name)));
    EXPECT_FALSE(zqDirectoryNeedsICloudDownload(folder.url(), *folder.provider));
    EXPECT_TRUE(ZqICloudDownload::collectFilesNeedingDownload(folder.url(),
                                                              *folder.provider,
                                                              {QStringLiteral("assets")})
                    .isEmpty());

    folder.provider->keepInCloud(folder.add(QStringLiteral("transactions/c/0.dat")));
    folder.provider->keepInCloud(folder.add(QStringLiteral("transactions/c/1.dat")));
    ZqLogRecorder log;
    EXPECT_TRUE(zqDirectoryNeedsICloudDownload(folder.url(), *folder.provider));
    // The first missing file decides.
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#icloud Found file needing download: ")),
              QStringList{QStringLiteral("#icloud Found file needing download: 0.dat")});
    // The same folder needs nothing with the local provider, so the answer depends on the provider
    // and not on the files.
    EXPECT_FALSE(zqDirectoryNeedsICloudDownload(folder.url(), ZqLocalCloudProvider()));
}

// A download with a clock that the status reads move on: every call advances it by `step` seconds.
struct Download {
    CloudFolder folder;
    std::shared_ptr<std::atomic<double>> time = std::make_shared<std::atomic<double>>(0);
    // At 0 the clock stands still and the time-out cannot be reached. A test that wants it sets a
    // step before run().
    double step = 0;
    // Must stay below folder, because members are initialised in order and this one takes folder's
    // provider.
    ZqICloudDownload download{folder.provider};
    int completed = 0;
    int cancelled = 0;

    Download()
    {
        download.setPollIntervalMs(1);
        // fetch_add returns the value before the addition, so a step of 100 reads 0, 100, 200. The
        // step is looked up at each call, so it can be set after construction.
        download.setClock([this] { return time->fetch_add(step); });
        download.onComplete = [this] { ++completed; };
        download.onCancel = [this] { ++cancelled; };
    }

    // Starts the download and runs the event loop until finished is emitted, for at most 20
    // seconds. wait() counts only signals that arrive while it waits, so finished has to come from
    // the event loop and not from within startDownload.
    bool run()
    {
        QSignalSpy finished(&download, &ZqICloudDownload::finished);
        download.startDownload(folder.url());
        return finished.wait(20000);
    }
};

TEST(ZqICloudDownloadTest, NothingToDownloadCompletesAtOnce)
{
    Download run;
    run.folder.add(QStringLiteral("info.json"));
    // A placeholder, but in the assets folder, so the total stays 0 and the download completes
    // without waiting for it.
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("assets/x/1.dat")));
    ZqLogRecorder log;
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.completed, 1);
    EXPECT_EQ(run.cancelled, 0);
    EXPECT_EQ(run.download.totalFiles(), 0);
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#icloud No files need downloading")).size(), 1);
}

TEST(ZqICloudDownloadTest, ProgressCountsFilesAsTheyBecomeCurrent)
{
    Download run;
    // The read that finds a file missing uses up a count of 1, so the next read finds it current.
    // The third file has a count of 3 and needs two more reads before it is current, so it arrives
    // in a later pass.
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("transactions/c/0.dat")), 1);
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("transactions/c/1.dat")), 1);
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("transactions/c/2.dat")), 3);
    QList<std::pair<qint64, qint64>> seen;
    // Records both numbers at each signal. The exact list checked below also rules out a signal
    // for a pass in which nothing arrived.
    QObject::connect(&run.download, &ZqICloudDownload::progressChanged, &run.download, [&] {
        seen.append({run.download.downloadedFiles(), run.download.totalFiles()});
    });
    ZqLogRecorder log;
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.completed, 1);
    EXPECT_EQ(run.folder.provider->started.size(), 3);
    // Two files arrive in one pass: 0 to 2 in one step.
    EXPECT_EQ(seen, (QList<std::pair<qint64, qint64>>{{0, 3}, {2, 3}, {3, 3}}));
    // Only arrivals are logged: the signal with 0 of 3 has no line here.
    EXPECT_EQ(log.messages(ZqLogLevel_debug, QStringLiteral("#icloud Progress: ")),
              (QStringList{QStringLiteral("#icloud Progress: 2/3 files downloaded"),
                           QStringLiteral("#icloud Progress: 3/3 files downloaded")}));
    EXPECT_EQ(run.download.pendingAfterTimeout(), 0);
}

TEST(ZqICloudDownloadTest, TimeOutWarnsAndStillCompletes)
{
    Download run;
    run.step = 100; // three polls reach the time-out
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("info.json")));
    // Current at its first read, so it is not among the pending files and the count after the
    // time-out is 1, not 2.
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("transactions/c/0.dat")), 0);
    ZqLogRecorder log;
    ASSERT_TRUE(run.run());
    // A time-out does not count as a cancel: onComplete is still called, and the number of missing
    // files is left in pendingAfterTimeout.
    EXPECT_EQ(run.completed, 1);
    EXPECT_EQ(run.download.pendingAfterTimeout(), 1);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#icloud Timeout: ")),
              QStringList{QStringLiteral("#icloud Timeout: 1 files still pending")});
}

TEST(ZqICloudDownloadTest, FileRemovedWhileWaitingDoesNotHoldTheOthers)
{
    Download run;
    const QString gone = run.folder.add(QStringLiteral("transactions/c/0.dat"));
    run.folder.provider->keepInCloud(gone);
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("transactions/c/1.dat")), 1);
    // Waits for a total above 0, so that the file is deleted after it was counted. From then on
    // its status read throws. Later signals try the removal again, which does nothing.
    QObject::connect(&run.download, &ZqICloudDownload::progressChanged, &run.download, [&] {
        if (run.download.totalFiles() > 0)
            QFile::remove(gone);
    });
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.completed, 1);
    // The deleted file counts as done, giving 2 of 2. Otherwise the download would wait for it
    // without end, as the clock stands still here.
    EXPECT_EQ(run.download.downloadedFiles(), 2);
    EXPECT_EQ(run.download.pendingAfterTimeout(), 0);
}

TEST(ZqICloudDownloadTest, UserCancelCallsOnCancelOnceAndNothingElse)
{
    Download run;
    run.folder.provider->keepInCloud(run.folder.add(QStringLiteral("info.json")));
    // Cancels from within the progress signal, so cancelDownload must cope with being called while
    // the download is reporting.
    QObject::connect(&run.download, &ZqICloudDownload::progressChanged, &run.download, [&] {
        if (run.download.totalFiles() > 0)
            run.download.cancelDownload();
    });
    ZqLogRecorder log;
    // finished is emitted after a cancel too, otherwise run() would wait until its limit and
    // return false.
    ASSERT_TRUE(run.run());
    EXPECT_TRUE(run.download.isCancelled());
    EXPECT_EQ(run.cancelled, 1);
    EXPECT_EQ(run.completed, 0);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("iCloud download cancelled by user")).size(), 1);
    // A second cancel must not call onCancel again.
    run.download.cancelDownload();
    EXPECT_EQ(run.cancelled, 1);
}

TEST(ZqICloudDownloadTest, LibraryDownloadsBeforeItsStartupSyncAndCancelCloses)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        LibraryFixture fixture;
        auto provider = std::make_shared<FakeCloudProvider>();
        const QString transaction =
            QDir(fixture.folderPath()).filePath(QStringLiteral("transactions/c/0.dat"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(transaction).absolutePath()));
        QFile file(transaction);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Two reads report the file as missing, enough for the library to see that a download is
        // needed; after that it is current.
        provider->keepInCloud(transaction, 2);
        ZRLibraryServices services = fixture.services();
        // Set in the services before the library is built from them.
        services.cloudProvider = provider;
        auto library = std::make_shared<ZRDorvaneLibrary>(services);
        library->setFileURL(fixture.folderUrl());
        FakeStartupHost host;
        // The host must be in place before read(), as the download is handed to it during opening.
        library->setStartupHost(&host);
        library->read(fixture.folderUrl(), QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.download != nullptr; }, 5000));
        ASSERT_EQ(fixture.engines.size(), 1u);
        // The engine exists by now, but its first sync must wait for the files. Started earlier,
        // it would work on a folder that still has placeholders.
        EXPECT_FALSE(
            fixture.engines[0]->calls.contains(QStringLiteral("triggerSyncImmediate Initial setup")));
        if (cancel) {
            host.download->cancelDownload();
            // Checked without waiting: cancelling closes the library before cancelDownload
            // returns. So this round skips close().
            EXPECT_EQ(library->libraryState(), LibraryState::closed);
            continue;
        }
        // Once the file is local the start-up sync runs, and it alone makes the library ready.
        ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
        EXPECT_EQ(fixture.engines[0]->calls.count(QStringLiteral("triggerSyncImmediate Initial setup")), 1);
        library->close();
    }
}

TEST(ZqICloudDownloadTest, LibraryWarnsAboutTheTimeOutAndStillRunsItsStartupSync)
{
    LibraryFixture fixture;
    auto provider = std::make_shared<FakeCloudProvider>();
    const QString info = QDir(fixture.folderPath()).filePath(QStringLiteral("info.json"));
    // The file is not written in this test, so the fixture's folder has to contain it already; the
    // fake throws for a missing path.
    provider->keepInCloud(info); // never arrives
    ZRLibraryServices services = fixture.services();
    services.cloudProvider = provider;
    QStringList alerts;
    services.showErrorAlert = [&alerts](const QString &message) { alerts.append(message); };
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    library->setFileURL(fixture.folderUrl());
    FakeStartupHost host;
    auto time = std::make_shared<std::atomic<double>>(0);
    // Set before read(), so that the download gets its fast polling and its clock in time. The
    // clock holds its own share of the counter, and each reading moves it on by 100 seconds.
    host.onDownload = [time](ZqICloudDownload &download) {
        download.setPollIntervalMs(1);
        download.setClock([time] { return time->fetch_add(100); });
    };
    library->setStartupHost(&host);
    library->read(fixture.folderUrl(), QString());
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    // Exactly one alert, with 1 as the number of missing files. The expected text is built from
    // the same localised key, so a change of wording does not break the test.
    EXPECT_EQ(alerts,
              QStringList{zqLocalizedFormat(QStringLiteral("icloud.download.timeout"),
                                            {QVariant::fromValue(qint64(1))})});
    // The time-out delays the start-up sync but does not replace or repeat it.
    EXPECT_EQ(fixture.engines[0]->calls.count(QStringLiteral("triggerSyncImmediate Initial setup")), 1);
    library->close();
}

} // namespace
