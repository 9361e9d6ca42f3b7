// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqSyncPresenter.h"

#include "ZqSyncPresenterProbe.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <algorithm>

namespace
{

const QString self = QStringLiteral("0c5d0c5d0c5d0c5d0c5d0c5d0c");
const QString other = QStringLiteral("1c5d0c5d0c5d0c5d0c5d0c5d0c");

struct Report {
    QString name;
    QString path;
};

class ZqSyncPresenterTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString library = dir.filePath(QStringLiteral("Books.dorvane-kestrum"));
    std::unique_ptr<ZqSyncPresenter> presenter;
    std::shared_ptr<ZqSyncPresenterProbe> probe;
    std::unique_ptr<QSignalSpy> reports;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/transactions/") + self + QStringLiteral("/1")));
        presenter = std::make_unique<ZqSyncPresenter>(QUrl::fromLocalFile(library));
        probe = std::make_shared<ZqSyncPresenterProbe>(presenter.get());
        presenter->setDelegate(probe);
        reports = std::make_unique<QSignalSpy>(probe.get(), &ZqSyncPresenterProbe::reported);
    }

    void TearDown() override { presenter->stopPresenting(); }

    void start()
    {
        QSignalSpy started(probe.get(), &ZqSyncPresenterProbe::started);
        presenter->startPresenting();
        ASSERT_TRUE(started.wait(5000));
    }

    // Waits until at least count reports arrived (or the deadline passed) and returns all of them.
    std::vector<Report> waitForReports(int count, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (reports->count() < count && clock.elapsed() < milliseconds)
            reports->wait(int(milliseconds - clock.elapsed()));
        std::vector<Report> result;
        for (const QList<QVariant> &arguments : std::as_const(*reports))
            result.push_back({arguments.at(0).toString(), arguments.at(1).toUrl().toLocalFile()});
        return result;
    }

    // The appearance reports once `count` of them arrived (or the time ran out), in order.
    std::vector<Report> waitForAppearances(size_t count, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        std::vector<Report> appeared;
        for (;;) {
            appeared.clear();
            for (const Report &report : waitForReports(0, 0)) {
                if (report.name == QStringLiteral("presentedSubitemDidAppear"))
                    appeared.push_back(report);
            }
            if (appeared.size() >= count || clock.elapsed() >= milliseconds)
                return appeared;
            reports->wait(int(milliseconds - clock.elapsed()));
        }
    }

    QString transactions(const QString &relative) const
    {
        return library + QStringLiteral("/transactions/") + relative;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs a shell command as another process, the way a sync tool writes into the folder.
    static void shell(const QString &command)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}), 0);
    }
};

} // namespace

TEST_F(ZqSyncPresenterTest, FileOfAnotherProcessIsReported)
{
    ASSERT_TRUE(QDir().mkpath(transactions(other + QStringLiteral("/1"))));
    start();
    ZqLogRecorder recorder;
    shell(QStringLiteral("printf 'line' > '%1'").arg(transactions(other + QStringLiteral("/1/0.dat"))));
    // The wait's own time-out fails the test; how fast the report comes is not this test's business.
    const std::vector<Report> got = waitForReports(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, QStringLiteral("presentedSubitemDidAppear"));
    EXPECT_EQ(got[0].path, transactions(other + QStringLiteral("/1/0.dat")));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("#sync #presenter ✨ New subitem: 0.dat")));

    // Changing it is one more report, of the other kind.
    shell(QStringLiteral("printf 'more' >> '%1'").arg(transactions(other + QStringLiteral("/1/0.dat"))));
    const std::vector<Report> changed = waitForReports(2);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[1].name, QStringLiteral("presentedSubitemDidChange"));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("#sync #presenter 📄 Subitem changed: 0.dat")));
}

// A folder renamed inside "transactions" (a sync tool's hidden temporary folder, or a client folder
// moved) keeps being watched under its new name.
TEST_F(ZqSyncPresenterTest, RenamedFolderKeepsBeingWatched)
{
    ASSERT_TRUE(QDir().mkpath(transactions(QStringLiteral("staging/1"))));
    start();
    shell(QStringLiteral("mv '%1' '%2'").arg(transactions(QStringLiteral("staging")), transactions(other)));
    // Let the rename's events (IN_MOVED_TO, then the folder's own IN_MOVE_SELF) arrive before the file.
    waitForReports(1, 500);
    shell(QStringLiteral("printf x > '%1' && printf y > '%2'")
              .arg(transactions(other + QStringLiteral("/0.dat")),
                   transactions(other + QStringLiteral("/1/1.dat"))));
    const std::vector<Report> got = waitForAppearances(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].path, transactions(other + QStringLiteral("/0.dat")));
    EXPECT_EQ(got[1].path, transactions(other + QStringLiteral("/1/1.dat")));
}

// With no inotify watch left, the transactions folder as a whole is reported periodically, after one
// warning that names the limit.
TEST_F(ZqSyncPresenterTest, ExhaustedWatchesFallBackToPeriodicFullReports)
{
    ZqSyncPresenter::setAddWatchForTesting([](int, const char *, uint32_t) {
        errno = ENOSPC;
        return -1;
    });
    ZqLogRecorder recorder;
    start();
    const std::vector<Report> got = waitForReports(1, int(ZqSyncPresenter::fullCheckInterval.count()) * 3);
    presenter->stopPresenting();
    ZqSyncPresenter::setAddWatchForTesting(nullptr);
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].name, QStringLiteral("presentedSubitemDidChange"));
    EXPECT_EQ(got[0].path, library + QStringLiteral("/transactions"));
    EXPECT_EQ(
        recorder.messages(ZqLogLevel_userWarn, QStringLiteral("Sync: cannot watch every transactions folder"))
            .size(),
        1);
    EXPECT_TRUE(
        recorder.messages(ZqLogLevel_userWarn).filter(QStringLiteral("fs.inotify.max_user_watches")).size()
        == 1);
}

// The full reports keep their time while the folders still watched deliver a steady stream of events.
TEST_F(ZqSyncPresenterTest, ExhaustedWatchesReportTheWholeFolderThroughAStreamOfEvents)
{
    // Only the transactions folder itself gets a watch.
    ZqSyncPresenter::setAddWatchForTesting([](int fd, const char *path, uint32_t mask) {
        if (QByteArray(path).endsWith("/transactions"))
            return ::inotify_add_watch(fd, path, mask);
        errno = ENOSPC;
        return -1;
    });
    start();
    const QString folder = library + QStringLiteral("/transactions");
    const auto count = [&](bool whole) {
        const std::vector<Report> got = waitForReports(0, 0);
        return std::count_if(got.begin(), got.end(), [&](const Report &report) {
            return (report.path == folder) == whole;
        });
    };
    QElapsedTimer clock;
    clock.start();
    for (int written = 0;
         count(true) == 0 && clock.elapsed() < 3 * ZqSyncPresenter::fullCheckInterval.count();
         ++written) {
        writeFile(transactions(QStringLiteral("stream-%1.dat").arg(written)), "x");
        reports->wait(200);
    }
    presenter->stopPresenting();
    ZqSyncPresenter::setAddWatchForTesting(nullptr);
    EXPECT_EQ(count(true), 1);
    // The stream did flow all the while: every written file was reported.
    EXPECT_GE(count(false), ZqSyncPresenter::fullCheckInterval.count() / 1000);
}

TEST_F(ZqSyncPresenterTest, NewClientFolderIsWatchedWithoutRestart)
{
    start();
    // The client folder, its first group folder and a file appear in one go, as a sync tool delivers them.
    shell(QStringLiteral("mkdir -p '%1' && printf a > '%1/0.dat' && printf b > '%1/1.dat'")
              .arg(transactions(other + QStringLiteral("/1"))));
    // The scan of a new folder may catch a file before its bytes are written; the write then follows as a
    // change. Each file appears once, in order.
    std::vector<Report> got = waitForAppearances(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].path, transactions(other + QStringLiteral("/1/0.dat")));
    EXPECT_EQ(got[1].path, transactions(other + QStringLiteral("/1/1.dat")));

    // Later files in the new folders, and in a group folder made later, are seen too.
    shell(QStringLiteral("printf c > '%1/1/2.dat' && mkdir -p '%1/2/1' && printf d > '%1/2/1/0.dat'")
              .arg(transactions(other)));
    got = waitForAppearances(4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].path, transactions(other + QStringLiteral("/1/2.dat")));
    EXPECT_EQ(got[3].path, transactions(other + QStringLiteral("/2/1/0.dat")));
    for (const Report &report : waitForReports(0, 0))
        EXPECT_TRUE(report.name == QStringLiteral("presentedSubitemDidAppear")
                    || report.name == QStringLiteral("presentedSubitemDidChange"));
}

TEST_F(ZqSyncPresenterTest, EachFileOnceAndInOrderHiddenFilesNot)
{
    ASSERT_TRUE(QDir().mkpath(transactions(other + QStringLiteral("/1"))));
    start();
    // A sync tool's way: a hidden temporary file, renamed to its name when complete.
    shell(QStringLiteral("cd '%1' && for i in 0 1 2 3 4; do printf x > .tmp$i && mv .tmp$i $i.dat; done")
              .arg(transactions(other + QStringLiteral("/1"))));
    const std::vector<Report> got = waitForReports(5);
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(got[size_t(i)].path, transactions(other + QStringLiteral("/1/%1.dat").arg(i)));
    // Nothing further arrives for them.
    EXPECT_FALSE(reports->wait(300));
    EXPECT_EQ(reports->count(), 5);
}

// A file taken away and put back unchanged (same inode, size and time, as a move keeps them), alone or
// with its folder, is new again: the sync engine may have gone on without it meanwhile.
TEST_F(ZqSyncPresenterTest, FileTakenAwayAndPutBackIsReportedAgain)
{
    const QString folder = transactions(other + QStringLiteral("/1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    start();
    writeFile(folder + QStringLiteral("/0.dat"), "x");
    ASSERT_EQ(waitForAppearances(1).size(), 1u);
    const QString away = dir.filePath(QStringLiteral("away"));
    for (const QString &moved : QStringList{folder + QStringLiteral("/0.dat"), folder}) {
        SCOPED_TRACE(moved.toStdString());
        const size_t before = waitForAppearances(0, 0).size();
        ASSERT_TRUE(QFile::rename(moved, away));
        ASSERT_TRUE(QFile::rename(away, moved));
        const std::vector<Report> appeared = waitForAppearances(before + 1);
        ASSERT_EQ(appeared.size(), before + 1);
        EXPECT_EQ(appeared.back().path, folder + QStringLiteral("/0.dat"));
    }
}

TEST_F(ZqSyncPresenterTest, TransactionsFolderMadeLaterIsWatched)
{
    ASSERT_TRUE(QDir(library + QStringLiteral("/transactions")).removeRecursively());
    start();
    shell(QStringLiteral("mkdir -p '%1' && printf a > '%1/0.dat'")
              .arg(transactions(other + QStringLiteral("/1"))));
    // Making "transactions" is also a change of the library folder, which may be reported beside it.
    const QString file = transactions(other + QStringLiteral("/1/0.dat"));
    // Under load the library folder's change may come as more than one report before the file's.
    const auto hasFile = [&](const std::vector<Report> &reports) {
        return std::any_of(reports.begin(), reports.end(), [&](const Report &report) {
            return report.path == file;
        });
    };
    std::vector<Report> got = waitForReports(1);
    QElapsedTimer clock;
    clock.start();
    while (!hasFile(got) && clock.elapsed() < 5000)
        got = waitForReports(int(got.size()) + 1, int(5000 - clock.elapsed()));
    EXPECT_EQ(
        std::count_if(got.begin(), got.end(), [&](const Report &report) { return report.path == file; }),
        1);
    for (const Report &report : got)
        EXPECT_TRUE(report.path == file || QDir::cleanPath(report.path) == library)
            << report.path.toStdString();
}

TEST_F(ZqSyncPresenterTest, FileInTheLibraryFolderIsAFolderChange)
{
    start();
    ZqLogRecorder recorder;
    writeFile(library + QStringLiteral("/info.json"), "{}");
    const std::vector<Report> got = waitForReports(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, QStringLiteral("presentedItemDidChange"));
    EXPECT_EQ(QDir::cleanPath(got[0].path), library);
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("#sync #presenter 📁 Folder changed")));
}

TEST_F(ZqSyncPresenterTest, DeletingTheLibraryFolderIsReportedOnce)
{
    start();
    QSignalSpy gone(probe.get(), &ZqSyncPresenterProbe::gone);
    ZqLogRecorder recorder;
    shell(QStringLiteral("rm -rf '%1'").arg(library));
    ASSERT_TRUE(gone.wait(5000));
    std::vector<Report> got = waitForReports(1);
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got.back().name, QStringLiteral("accommodatePresentedItemDeletion"));
    EXPECT_EQ(QDir::cleanPath(got.back().path), library);
    EXPECT_TRUE(presenter->isLibraryFolderGone());
    int lines = 0;
    for (const auto &line : recorder.lines()) {
        if (line.message == QStringLiteral("Sync folder has been deleted.")) {
            ++lines;
            EXPECT_EQ(line.level, ZqLogLevel_userWarn);
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(gone.wait(200));
}

TEST_F(ZqSyncPresenterTest, MovingTheLibraryFolderAwayIsReported)
{
    start();
    QSignalSpy gone(probe.get(), &ZqSyncPresenterProbe::gone);
    ASSERT_TRUE(QDir().rename(library, dir.filePath(QStringLiteral("Elsewhere"))));
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_TRUE(presenter->isLibraryFolderGone());
}

TEST_F(ZqSyncPresenterTest, NoReportsAfterStopOrWithoutDelegate)
{
    ASSERT_TRUE(QDir().mkpath(transactions(other + QStringLiteral("/1"))));
    start();
    presenter->setDelegate({});
    writeFile(transactions(other + QStringLiteral("/1/0.dat")), "a");
    EXPECT_FALSE(reports->wait(300));
    presenter->setDelegate(probe);
    presenter->stopPresenting();
    writeFile(transactions(other + QStringLiteral("/1/1.dat")), "b");
    EXPECT_FALSE(reports->wait(300));
    EXPECT_EQ(reports->count(), 0);
}
