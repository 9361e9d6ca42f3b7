// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRDirectoryObserver.h"

#include "platform/inotify/InotifyWatcher.h"
#include "support/TestFiles.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace
{

// Runs the observer against a real temporary folder and checks which paths it reports. The fixture
// appends the paths of each filesArrived signal to one list; a test starts the observer with
// watch(), changes the folder and then waits for that list to grow. That nothing more comes is
// shown by waiting for one arrival too many and expecting the timeout.
class ZRDirectoryObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QObject::connect(&observer,
                         &ZRDirectoryObserver::filesArrived,
                         &observer,
                         [this](const QStringList &paths) { arrived += paths; });
    }

    void watch()
    {
        // The spy is attached before setDirectories so that it sees the signal. Its wait() counts
        // only emissions that come while it runs, so the start has to be announced from the event
        // loop.
        QSignalSpy started(&observer, &ZRDirectoryObserver::watchingStarted);
        observer.setDirectories({folder.path()});
        ASSERT_TRUE(started.wait());
    }

    // Waits for count arrivals at most; false when fewer came.
    bool waitForArrivals(qsizetype count, int timeoutMs = 10000)
    {
        // Keeps the event loop running, which delivers the signals, and returns as soon as the
        // count is reached.
        return QTest::qWaitFor([&] { return arrived.size() >= count; }, timeoutMs);
    }

    QString path(const QString &relative) const { return folder.filePath(relative); }

    QTemporaryDir folder;
    ZRDirectoryObserver observer;
    // A list rather than a set, so that a path reported twice shows in its size.
    QStringList arrived;
};

} // namespace

TEST_F(ZRDirectoryObserverTest, AWrittenFileArrivesOnceAndFilesAlreadyThereDoNot)
{
    // Written before the watch starts, so it belongs to what is already there.
    writeTestFile(path(u"before.pdf"_s), "old");
    watch();
    writeTestFile(path(u"new.pdf"_s), "%PDF-1.4\n");
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_EQ(arrived, QStringList{path(u"new.pdf"_s)});
    // Unchanged, it does not come again: touched by a reader, moved within nothing.
    QFile reread(path(u"new.pdf"_s));
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    reread.close();
    EXPECT_FALSE(waitForArrivals(2, 1000));
    EXPECT_EQ(arrived.size(), 1);
}

TEST_F(ZRDirectoryObserverTest, AFileStillBeingWrittenWaitsUntilItIsClosed)
{
    watch();
    QFile growing(path(u"scan.pdf"_s));
    ASSERT_TRUE(growing.open(QIODevice::WriteOnly));
    for (int chunk = 0; chunk < 5; ++chunk) {
        growing.write(QByteArray(4096, 'x'));
        // Without the flush the bytes could stay in QFile's buffer and the file would not grow on
        // disk.
        growing.flush();
        // Five waits of 200 ms keep the file open for about a second without a report.
        EXPECT_FALSE(waitForArrivals(1, 200)) << "written at chunk " << chunk;
    }
    growing.close();
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_EQ(arrived, QStringList{path(u"scan.pdf"_s)});
    EXPECT_EQ(QFileInfo(arrived.first()).size(), 5 * 4096);
}

TEST_F(ZRDirectoryObserverTest, NewFoldersAreWatchedAndHiddenItemsLeftOut)
{
    watch();
    // Both levels are made at once, so the inner folder can exist before the outer one is watched.
    QDir().mkpath(path(u"sub/deeper"_s));
    // Two cases of hidden: a plain name inside a dot folder, and a dot name in the watched folder
    // itself.
    writeTestFile(path(u".hidden/skipped.pdf"_s), "x");
    writeTestFile(path(u".pending.pdf"_s), "x");
    writeTestFile(path(u"sub/deeper/kept.pdf"_s), "x");
    ASSERT_TRUE(waitForArrivals(1));
    EXPECT_FALSE(waitForArrivals(2, 1000));
    EXPECT_EQ(arrived, QStringList{path(u"sub/deeper/kept.pdf"_s)});
}

TEST_F(ZRDirectoryObserverTest, AThousandFilesAtOnceAllArriveNoneTwice)
{
    watch();
    QStringList written;
    // Half straight into the folder, half into a folder that is filled while its watch is set up.
    QDir().mkpath(path(u"batch"_s));
    for (int i = 0; i < 1000; ++i) {
        // Odd numbers go into the subfolder, padded to four digits: 7 gives batch/r0007.pdf, 8
        // gives r0008.pdf.
        const QString name = (i % 2 ? u"batch/r%1.pdf"_s : u"r%1.pdf"_s).arg(i, 4, 10, QLatin1Char('0'));
        writeTestFile(path(name), QByteArray::number(i));
        written.append(path(name));
    }
    ASSERT_TRUE(waitForArrivals(1000, 30000)) << arrived.size() << " arrived";
    EXPECT_FALSE(waitForArrivals(1001, 1000));
    // Equal sets show that no file is missing; the list size below shows that none came twice.
    EXPECT_EQ(QSet<QString>(arrived.begin(), arrived.end()), QSet<QString>(written.begin(), written.end()));
    EXPECT_EQ(arrived.size(), 1000);
}

TEST_F(ZRDirectoryObserverTest, ExhaustedWatchesWarnTheUserOnce)
{
    // ENOSPC is what inotify_add_watch reports when the user's limit of watches is reached.
    InotifyWatcher::setAddWatchForTesting([](int, const char *, uint32_t) {
        errno = ENOSPC;
        return -1;
    });
    ZqLogRecorder recorder;
    // With the root this makes three folders whose watch can fail, yet one warning is expected.
    QDir().mkpath(path(u"a/b"_s));
    watch();
    // The replacement is global, so it is taken back before the checks and cannot reach later
    // tests.
    InotifyWatcher::setAddWatchForTesting(nullptr);
    EXPECT_EQ(recorder.messages(ZqLogLevel_userWarn).filter(u"fs.inotify.max_user_watches"_s).size(), 1);
}
