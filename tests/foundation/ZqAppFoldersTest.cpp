// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAppFolders.h"

#include "foundation/ZqFileError.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Tests the folders for the application's lasting and temporary files, above all their permissions
// and the refusal of symbolic links. The fixture points XDG_RUNTIME_DIR and XDG_CACHE_HOME into a
// new temporary tree for each test, so the tested functions have to read the environment anew and
// not keep an earlier answer. The helper here uses lstat, so a link would report its own mode and
// not its target's. The last test works without the fixture and calls zqEnsurePrivateFolder on
// paths of its own.
mode_t modeOf(const QString &path)
{
    // The braces zero the struct, so a failed lstat yields mode 0 after the reported failure and
    // not an undefined value.
    struct stat info {
    };

    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Points the runtime and cache folders at folders of this test and restores them afterwards.
class ZqAppFoldersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Both old values are read before either variable is overwritten below, as TearDown has no
        // other source for them.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        runtime = m_dir.filePath(QStringLiteral("runtime"));
        cache = m_dir.filePath(QStringLiteral("cache"));
        // The runtime folder must exist with mode 0700, because zqAppTempFolder passes over one
        // that is open to others, and the mode mkpath gives depends on the umask. The cache folder
        // is just named here, so code that falls back to it has to create it.
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    }

    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        qputenv("XDG_CACHE_HOME", m_savedCache);
    }

    // Its destructor deletes the whole tree, which is why the tests can leave files, folders and
    // links behind.
    QTemporaryDir m_dir;
    QString runtime;
    QString cache;

private:
    QByteArray m_savedRuntime;
    QByteArray m_savedCache;
};

TEST_F(ZqAppFoldersTest, BothApplicationFoldersAreNamedByTheIdentifier)
{
    EXPECT_EQ(zqApplicationIdentifier(), QStringLiteral("de.quellard.dorvane"));
    EXPECT_EQ(QFileInfo(zqAppSupportFolder().toLocalFile()).fileName(),
              QStringLiteral("de.quellard.dorvane"));
    // In the runtime folder the application's folder is itself the temporary folder. The fallback
    // under the cache folder has one more level, `tmp`.
    EXPECT_EQ(zqAppTempFolder().toLocalFile(), runtime + QStringLiteral("/de.quellard.dorvane"));
}

TEST_F(ZqAppFoldersTest, AppSupportFolderIsCreatedOnceAndKept)
{
    const QUrl first = zqAppSupportFolder();
    EXPECT_TRUE(QFileInfo(first.toLocalFile()).isDir());
    // A file left in the folder proves that the second call keeps what is there. An equal URL
    // alone would also result from deleting the folder and making it again.
    QFile marker(first.toLocalFile() + QStringLiteral("/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(zqAppSupportFolder(), first);
    EXPECT_TRUE(marker.exists());
    EXPECT_TRUE(zqDocumentsFolder().isLocalFile());
}

TEST_F(ZqAppFoldersTest, DialogsStartInTheDocumentsFolderMadeForAFreshAccount)
{
    // A fresh account: a home folder without "Documents" and without the desktop's folder names.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString home = runtime + QStringLiteral("/../home");
    ASSERT_TRUE(QDir().mkpath(home));
    // absolutePath() resolves the "runtime/.." part, so HOME and the expected path share one plain
    // spelling and can be compared as text.
    qputenv("HOME", QFile::encodeName(QDir(home).absolutePath()));
    // The desktop's folder names are read from user-dirs.dirs in the configuration folder, so it
    // has to move together with HOME. Otherwise a name set on the machine could replace Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home).absolutePath() + QStringLiteral("/.config")));
    const QString documents = QDir(home).absolutePath() + QStringLiteral("/Documents");
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(zqDialogStartFolder().toLocalFile(), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir());
    // TearDown restores the runtime and cache variables alone, so these two are put back here.
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(ZqAppFoldersTest, TemporaryFolderIsPrivateAndClosedAgainWhenOpened)
{
    const QString path = zqAppTempFolder().toLocalFile();
    EXPECT_EQ(modeOf(path), 0700u);
    ::chmod(QFile::encodeName(path).constData(), 0755);
    // An existing folder whose mode was widened is narrowed again in place: the path stays the
    // same and the mode returns to 0700.
    EXPECT_EQ(zqAppTempFolder().toLocalFile(), path);
    EXPECT_EQ(modeOf(path), 0700u);
}

TEST_F(ZqAppFoldersTest, RuntimeFolderOpenToOthersIsNotUsed)
{
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    const QString path = zqAppTempFolder().toLocalFile();
    // Mode 0755 lets other users read the runtime folder, which is enough to send the choice to
    // the cache folder. The next two checks show that both new levels there are closed, not just
    // the inner one.
    EXPECT_EQ(path, cache + QStringLiteral("/de.quellard.dorvane/tmp"));
    EXPECT_EQ(modeOf(cache + QStringLiteral("/de.quellard.dorvane")), 0700u);
    EXPECT_EQ(modeOf(path), 0700u);
    // A missing variable leads to the same fallback as a runtime folder with the wrong mode.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(zqAppTempFolder().toLocalFile(), path);
}

TEST_F(ZqAppFoldersTest, NewEmptyTempFoldersAreFreshPrivateAndDistinct)
{
    const std::optional<QUrl> first = zqNewEmptyTempFolder();
    const std::optional<QUrl> second = zqNewEmptyTempFolder();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The pattern is anchored and takes upper-case digits, so a UUID in Qt's default form, lower
    // case and in braces, would not match.
    const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const QUrl &url : {*first, *second}) {
        const QFileInfo info(url.toLocalFile());
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.path(), zqAppTempFolder().toLocalFile());
        EXPECT_TRUE(uuid.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_TRUE(QDir(info.filePath()).isEmpty());
        EXPECT_EQ(modeOf(info.filePath()), 0700u);
    }
}

TEST_F(ZqAppFoldersTest, PlantedLinkIsRefused)
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere")));
    // The link sits at the very path where the temporary folder would be made. Following it would
    // put work folders into `elsewhere`, so the call has to return nothing, log one warning and
    // leave that folder empty.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")),
                            runtime + QStringLiteral("/de.quellard.dorvane")));
    ZqLogRecorder recorder;
    EXPECT_FALSE(zqNewEmptyTempFolder());
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_EQ(recorder.lines()[0].level, ZqLogLevel_warning);
    EXPECT_TRUE(
        recorder.lines()[0].message.startsWith(QStringLiteral("#files zqNewEmptyTempFolder failed: ")));
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

TEST_F(ZqAppFoldersTest, RemovingAMissingTemporaryFolderLeavesNothingAndLogsNothing)
{
    // The path is put together by hand because asking zqAppTempFolder for it would create the
    // folder, and then nothing would be missing.
    const QString path = runtime + QStringLiteral("/de.quellard.dorvane");
    ASSERT_FALSE(QFileInfo::exists(path));
    ZqLogRecorder recorder;
    zqRemoveAppTempFolder();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(recorder.lines().empty());

    const std::optional<QUrl> work = zqNewEmptyTempFolder();
    ASSERT_TRUE(work);
    // With a file inside a work folder the tree has several levels, so the removal has to be
    // recursive; removing just an empty folder would fail.
    zqWritePrivateFile(QUrl::fromLocalFile(work->toLocalFile() + QStringLiteral("/x.pdf")), "data");
    zqRemoveAppTempFolder();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ZqAppFoldersTest, PrivateFilesAreOwnerOnlyAndNeverWrittenThroughLinks)
{
    const std::optional<QUrl> work = zqNewEmptyTempFolder();
    ASSERT_TRUE(work);
    const QString path = work->toLocalFile() + QStringLiteral("/plain.pdf");
    // Opening and truncating a file that already exists keeps its mode. Starting from 0644
    // therefore checks that writing also narrows the mode to 0600, which a new file alone would
    // not show.
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    zqWritePrivateFile(QUrl::fromLocalFile(path), "secret bytes");
    EXPECT_EQ(modeOf(path), 0600u);
    QFile readBack(path);
    ASSERT_TRUE(readBack.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack.readAll(), QByteArray("secret bytes"));

    // The target does not exist, so a write that followed the link would create it. The last check
    // looks for exactly that.
    const QString target = m_dir.filePath(QStringLiteral("target"));
    const QString link = work->toLocalFile() + QStringLiteral("/link.pdf");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_THROW(zqWritePrivateFile(QUrl::fromLocalFile(link), "x"), ZqFileError);
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace

TEST(ZqEnsurePrivateFolderTest, MakesOrClosesTheFolderAndRefusesWhatIsNotAFolderOfTheUser)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(open, link));
    const QString file = dir.filePath(QStringLiteral("file"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    QString reason;
    EXPECT_TRUE(zqEnsurePrivateFolder(missing, reason)) << reason.toStdString();
    EXPECT_EQ(modeOf(missing), 0700u);
    EXPECT_TRUE(zqEnsurePrivateFolder(open, reason)) << reason.toStdString();
    EXPECT_EQ(modeOf(open), 0700u);

    // The call above has just set this folder to 0700. It is opened again so that a change made
    // through the link would be visible in the mode.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    // Cleared before each refusal, so that text left by an earlier one cannot satisfy the check
    // that a reason was given.
    reason.clear();
    EXPECT_FALSE(zqEnsurePrivateFolder(link, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(modeOf(open), 0755u); // a link is never followed, not even to close its target
    reason.clear();
    EXPECT_FALSE(zqEnsurePrivateFolder(file, reason));
    EXPECT_FALSE(reason.isEmpty());
    reason.clear();
    // The parent `no` does not exist. Just the last level of a path is created, unlike with
    // mkpath, so this has to fail.
    EXPECT_FALSE(zqEnsurePrivateFolder(dir.filePath(QStringLiteral("no/parent")), reason));
    EXPECT_FALSE(reason.isEmpty());
}
