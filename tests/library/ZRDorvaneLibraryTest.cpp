// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRDorvaneLibrary.h"

#include "ZqLibrarySyncStateFake.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqThrowException.h"
#include "library/LocalWorkspaceHash.h"
#include "library/ZqStorageAppFolders.h"
#include "library/ZqStorageSystem.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/BaseSchema.h"
#include "model/DocumentSchema.h"
#include "model/ModelTestSupport.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "support/OpenLibraryScope.h"
#include "support/ZqLogRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <thread>
#include <vector>

namespace
{

// The fake sync state reports these ids. The client id becomes a folder below assets and a part of
// each asset reference, and the workspace id goes into the name of the temporary folder.
const QString client = QStringLiteral("0c5d0c5d0c5d0c5d0c5d0c5d0c");
const QString workspace = QStringLiteral("W0c5d0c5d0c5d0c5d0c5d0c5d");

// An unreadable file gives empty bytes, the same as an empty file. Comparisons with non-empty
// content therefore fail cleanly when the file is missing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Makes the parent folders as needed and replaces existing content, as opening for writing only
// truncates. A short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives the permission bits alone, without the file type. A link is reported as itself because
// lstat does not follow it, and a path that cannot be examined gives 0, which matches none of the
// expected modes.
unsigned modeOf(const QString &path)
{
    struct stat info {
    };

    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// Cleaning the path drops a trailing slash, so folder URLs written either way compare equal and
// can be extended with "/name".
QString withoutSlash(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

bool logged(const ZqLogRecorder &recorder, const QString &text)
{
    for (const QString &message : recorder.messages()) {
        if (message.contains(text))
            return true;
    }
    return false;
}

class ZRDorvaneLibraryTest : public testing::Test
{
protected:
    // The initializers run in the order of declaration and each uses earlier members: the path
    // needs the folder, the storage needs the path, and openLibrary() reads the storage member.
    // Moving library upwards would make it use members not yet constructed.
    QTemporaryDir dir;
    QString libraryPath = dir.filePath(QStringLiteral("Books.dorvane-kestrum"));
    std::shared_ptr<ZqStorageSystem> storage =
        std::make_shared<ZqStorageSystem>(QUrl::fromLocalFile(libraryPath));
    std::shared_ptr<ZqLibrarySyncStateFake> sync =
        std::make_shared<ZqLibrarySyncStateFake>(client, workspace);
    std::shared_ptr<ZRDorvaneLibrary> library = openLibrary(libraryPath, sync);

    // Puts the library together from its parts without calling read(), so no start-up takes place.
    // Each library made here shares the one storage object, whatever path it is given, and the
    // sync state may be null.
    std::shared_ptr<ZRDorvaneLibrary> openLibrary(const QString &path,
                                                  const std::shared_ptr<ZqLibrarySyncState> &state)
    {
        auto opened = std::make_shared<ZRDorvaneLibrary>();
        opened->setFileURL(QUrl::fromLocalFile(path));
        opened->setStorage(storage);
        opened->setSync(state);
        return opened;
    }

    // Another object over the same folder, with an empty cache: its reads go to the disk.
    std::shared_ptr<ZRDorvaneLibrary> reader() { return openLibrary(libraryPath, sync); }

    // Where a file of this client lies on disk, spelled out by hand so that the tests do not
    // depend on the library's own path calculation.
    QString assetFile(const QString &relative) const
    {
        return libraryPath + QStringLiteral("/assets/") + client + u'/' + relative;
    }

    // The application's temporary folder is shared by the process; each test leaves none behind.
    void TearDown() override { QDir(zqAppTmpFolder().toLocalFile()).removeRecursively(); }
};

} // namespace

TEST_F(ZRDorvaneLibraryTest, AssetFilesAreDistributedByIndex)
{
    struct Case {
        qint64 index;
        const char *extension;
        const char *expected;
    };

    // The first folder tells how many number parts follow. Below 1000 there is one, so 5 gives
    // 1/5. For 1234 the thousands become a folder, which gives 2/1/234, and 1000 gives 2/1/0
    // without padding zeros. An empty extension leaves the bare number.
    const Case cases[] = {{5, ".dat", "1/5.dat"},
                          {1234, ".dat", "2/1/234.dat"},
                          {1000, ".dat", "2/1/0.dat"},
                          {0, ".dat", "1/0.dat"},
                          {999, "", "1/999"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Set on the shared storage, so the library picks it up for the next path.
        storage->setFileExtension(QString::fromLatin1(c.extension));
        const QStringList expected =
            QStringList{QStringLiteral("assets"), client} + QString::fromLatin1(c.expected).split(u'/');
        EXPECT_EQ(library->assetFilePath(client, c.index), expected);
    }
    // A negative index, or a client id that is or contains a step upwards, gives no path at all,
    // so nothing outside the assets folder can be addressed.
    EXPECT_FALSE(library->assetFilePath(client, -1));
    EXPECT_FALSE(library->assetFilePath(QStringLiteral(".."), 5));
    EXPECT_FALSE(library->assetFilePath(QStringLiteral("c/../.."), 5));
}

TEST_F(ZRDorvaneLibraryTest, StoresTheNextAssetsAndReadsThemBack)
{
    // Starts the counter at 5, so the two stores below take 5 and 6 and leave it at 7.
    sync = std::make_shared<ZqLibrarySyncStateFake>(client, workspace, 5);
    library->setSync(sync);
    const QByteArray first("%PDF-1.7 first");
    const QByteArray second("%PDF-1.7 second");

    const QString firstUrl = library->zqAssetStoreInLibrary(first,
                                                            QStringLiteral("Receipt.pdf"),
                                                            QStringLiteral("application/pdf"),
                                                            std::nullopt);
    const QString secondUrl =
        library->zqAssetStoreInLibrary(second, QString(), QStringLiteral("application/pdf"), std::nullopt);

    EXPECT_EQ(firstUrl,
              AssetContent::fromData(first, QStringLiteral("Receipt.pdf"), QStringLiteral("application/pdf"))
                  .assetUrl(client, 5));
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(secondUrl);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->clientId, client);
    EXPECT_EQ(info->index, 6);
    // The checksum in the reference is that of the stored bytes.
    EXPECT_EQ(info->checksum, ZqStorage::checksum(second));
    EXPECT_EQ(sync->nextAssetIndex(), 7);
    // An ordinary store moves the counter in memory only and does not persist it.
    EXPECT_EQ(sync->persistCount(), 0);

    EXPECT_EQ(fileBytes(assetFile(QStringLiteral("1/5.dat"))), first);
    EXPECT_EQ(fileBytes(assetFile(QStringLiteral("1/6.dat"))), second);
    EXPECT_EQ(library->assetCache().data(firstUrl), first);
    EXPECT_EQ(library->zqAssetDataForUrl(secondUrl), second);

    // This reader has nothing cached, so its answers prove that the files on disk can be read
    // back.
    const std::shared_ptr<ZRDorvaneLibrary> other = reader();
    EXPECT_FALSE(other->assetCache().data(firstUrl));
    EXPECT_EQ(other->zqAssetDataForUrl(firstUrl), first);
    EXPECT_EQ(other->zqAssetDataForUrl(secondUrl), second);
    EXPECT_FALSE(other->assetCache().data(firstUrl)); // read bytes are not cached
}

TEST_F(ZRDorvaneLibraryTest, UnchangedBytesKeepTheCurrentReference)
{
    const QByteArray bytes("same bytes");
    const QString url =
        library->zqAssetStoreInLibrary(bytes, QStringLiteral("a.pdf"), QString(), std::nullopt);
    // The first store took index 0. The counter staying at 1 below shows that storing the same
    // bytes again used no number.
    ASSERT_EQ(sync->nextAssetIndex(), 1);

    // The name and type of the current reference stay: only the checksum decides.
    EXPECT_EQ(library->zqAssetStoreInLibrary(bytes, QStringLiteral("b.pdf"), QStringLiteral("x/y"), url),
              url);
    EXPECT_EQ(sync->nextAssetIndex(), 1);
    // Hidden files are listed too, so a leftover working file would also be noticed.
    EXPECT_EQ(QDir(assetFile(QStringLiteral("1"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("0.dat")});

    // Two cases that must store anew: different bytes with a valid current reference, and the same
    // bytes with a reference that cannot be parsed and so offers no checksum to compare.
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QString> current;
    } replacements[] = {{"OtherBytes", QByteArray("other bytes"), url},
                        {"UnparsableReference", bytes, QStringLiteral("not an asset reference")}};

    qint64 expectedIndex = 1;
    for (const auto &replacement : replacements) {
        SCOPED_TRACE(replacement.name);
        const QString stored =
            library->zqAssetStoreInLibrary(replacement.bytes, QString(), QString(), replacement.current);
        EXPECT_NE(stored, url);
        // The two replacements take indexes 1 and 2, which shows that neither kept the old file.
        EXPECT_EQ(assetInfoFromAssetUrl(stored)->index, expectedIndex++);
    }
}

TEST_F(ZRDorvaneLibraryTest, EncryptedLibraryStoresSealedBytesAndReadsThemPlain)
{
    const std::optional<ZqSymmetricKey> key = ZqSymmetricKey::fromBytes(QByteArray(32, 'k'));
    ASSERT_TRUE(key);
    // The key belongs to the storage, so the reader further down, which shares that storage, can
    // open the file as well.
    storage->setEncryptionKey(*key);
    const QByteArray plain("confidential invoice bytes");

    const QString url =
        library->zqAssetStoreInLibrary(plain, QString(), QStringLiteral("application/pdf"), {});

    const QByteArray stored = fileBytes(assetFile(QStringLiteral("1/0.dat")));
    // Sealing adds 28 bytes: the 26 plain bytes become 54 on disk.
    EXPECT_EQ(stored.size(), plain.size() + 28);
    EXPECT_FALSE(stored.contains(plain));
    EXPECT_EQ(ZqSealedBox::open(stored, *key), plain);
    // The cache holds the plain bytes, only the file is sealed.
    EXPECT_EQ(library->assetCache().data(url), plain);
    EXPECT_EQ(reader()->zqAssetDataForUrl(url), plain);

    // The checksum in the reference is that of the plain bytes, so it verifies what was opened.
    EXPECT_EQ(assetInfoFromAssetUrl(url)->checksum, ZqStorage::checksum(plain));
}

TEST_F(ZRDorvaneLibraryTest, ExistingFilesAreNeverOverwrittenAndTheIndexMovesOn)
{
    sync = std::make_shared<ZqLibrarySyncStateFake>(client, workspace, 5);
    library->setSync(sync);
    // Left by an earlier run whose status was not written before a crash: a file, and a folder in the way.
    ASSERT_TRUE(writeFile(assetFile(QStringLiteral("1/5.dat")), "older asset 5"));
    ASSERT_TRUE(QDir().mkpath(assetFile(QStringLiteral("1/6.dat"))));
    ZqLogRecorder recorder;

    const QString url = library->zqAssetStoreInLibrary("new asset", QString(), QString(), std::nullopt);

    // Index 5 is taken by a file and 6 by a folder, so 7 is the first free one. Both obstacles
    // stay untouched.
    EXPECT_EQ(assetInfoFromAssetUrl(url)->index, 7);
    EXPECT_EQ(fileBytes(assetFile(QStringLiteral("1/5.dat"))), QByteArray("older asset 5"));
    EXPECT_TRUE(QFileInfo(assetFile(QStringLiteral("1/6.dat"))).isDir());
    EXPECT_EQ(fileBytes(assetFile(QStringLiteral("1/7.dat"))), QByteArray("new asset"));
    EXPECT_EQ(sync->nextAssetIndex(), 8);
    // Passing over used numbers is the case in which a store persists the counter itself, once and
    // with the value after the new asset, here 8.
    EXPECT_EQ(sync->persistCount(), 1);
    EXPECT_EQ(sync->persistedIndex(), 8);
    EXPECT_TRUE(logged(recorder, QStringLiteral("passed over 2 asset numbers")));

    // With the counter caught up, nothing more is persisted out of turn.
    EXPECT_EQ(assetInfoFromAssetUrl(library->zqAssetStoreInLibrary("next", QString(), QString(), {}))->index,
              8);
    EXPECT_EQ(sync->persistCount(), 1);
}

// Four threads store eight assets each. Every reference must have its own index, and the file
// under that index must hold the bytes of the very call that got it.
TEST_F(ZRDorvaneLibraryTest, ConcurrentStoresGetDistinctIndexes)
{
    constexpr int threads = 4;
    constexpr int perThread = 8;
    // Sized in advance so that the outer vector never reallocates. Each thread appends only to its
    // own inner vector, which needs no lock.
    std::vector<std::vector<QString>> urls(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop variable moves on while the
        // thread runs.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                urls[t].push_back(library->zqAssetStoreInLibrary(QByteArray::number(t * 100 + i),
                                                                 QString(),
                                                                 QString(),
                                                                 std::nullopt));
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    std::set<qint64> indexes;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) {
            const qint64 index = assetInfoFromAssetUrl(urls[t][i])->index;
            indexes.insert(index);
            // The contents t * 100 + i differ for each store, since i stays below 100, so swapped
            // files would show. All 32 indexes are below 1000 and therefore lie in folder 1.
            EXPECT_EQ(fileBytes(assetFile(QStringLiteral("1/%1.dat").arg(index))),
                      QByteArray::number(t * 100 + i));
        }
    }
    // A set drops duplicates, so a size of 32 means that no index was given out twice.
    EXPECT_EQ(indexes.size(), std::size_t(threads * perThread));
}

TEST_F(ZRDorvaneLibraryTest, StoringWithoutSyncOrStorageThrows)
{
    ZqLogRecorder recorder;
    library->setSync(nullptr);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
    // ADD_FAILURE covers a call that returns normally.
    try {
        library->zqAssetStoreInLibrary("x", QString(), QString(), std::nullopt);
        ADD_FAILURE() << "stored without sync";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Sync not available"));
    }
    EXPECT_TRUE(logged(recorder, QStringLiteral("Sync not available")));

    library->setSync(sync);
    // With sync back in place the call gets one step further. It takes index 0 and fails only
    // then, which is why the counter reads 1 below.
    library->setStorage(nullptr);
    try {
        library->zqAssetStoreInLibrary("x", QString(), QString(), std::nullopt);
        ADD_FAILURE() << "stored without storage";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Storage not available"));
    }
    EXPECT_EQ(sync->nextAssetIndex(), 1); // the number stays used
    EXPECT_FALSE(library->hasStorage());
}

TEST_F(ZRDorvaneLibraryTest, FailedWriteThrowsAndCachesNothing)
{
    // A file where the assets folder belongs: no folder can be made below it.
    ASSERT_TRUE(writeFile(libraryPath + QStringLiteral("/assets"), "in the way"));
    const QByteArray bytes("bytes");
    EXPECT_THROW(library->zqAssetStoreInLibrary(bytes, QString(), QString(), std::nullopt), ZqFileError);
    // Builds the reference that the failed store would have returned, with index 0, to look it up
    // in the cache.
    EXPECT_FALSE(library->assetCache().data(AssetContent::fromData(bytes).assetUrl(client, 0)));
}

TEST_F(ZRDorvaneLibraryTest, ReadingReportsBadReferencesMissingFilesAndChangedBytes)
{
    const QString url = library->zqAssetStoreInLibrary("original bytes", QString(), QString(), std::nullopt);
    // A second library with an empty cache, since the first would answer from memory and never
    // look at the changed file.
    const std::shared_ptr<ZRDorvaneLibrary> other = reader();
    ZqLogRecorder recorder;

    EXPECT_FALSE(other->zqAssetDataForUrl(QStringLiteral("https://example.org/x")));
    EXPECT_TRUE(
        logged(recorder, QStringLiteral("zqAssetDataForUrl: Invalid asset URL: https://example.org/x")));

    // A well-formed reference to an index that has no file, so parsing succeeds and only the
    // reading fails.
    const QString missing = AssetContent::fromData("never stored").assetUrl(client, 41);
    EXPECT_FALSE(other->zqAssetDataForUrl(missing));
    EXPECT_TRUE(
        logged(recorder, QStringLiteral("zqAssetDataForUrl: Error reading asset data for: ") + missing));

    const QString path = assetFile(QStringLiteral("1/0.dat"));
    QByteArray changed = fileBytes(path);
    // One byte changes and the length stays the same, so only the checksum can reveal it.
    changed[3] = 'X';
    ASSERT_TRUE(writeFile(path, changed));
    EXPECT_FALSE(other->zqAssetDataForUrl(url));
    EXPECT_TRUE(logged(recorder, QStringLiteral("zqAssetDataForUrl: Checksum mismatch for: ") + url));
    // A mismatch is reported but the file is left as found.
    EXPECT_EQ(fileBytes(path), changed);
    EXPECT_EQ(library->zqAssetDataForUrl(url), QByteArray("original bytes")); // still in its cache

    // The reference has not entered this reader's cache, so without storage there is nowhere to
    // take the bytes from.
    other->setStorage(nullptr);
    const ZqLogRecorder withoutStorage;
    EXPECT_FALSE(other->zqAssetDataForUrl(url));
    EXPECT_TRUE(
        logged(withoutStorage, QStringLiteral("zqAssetDataForUrl: Error reading asset data for: ") + url));
}

TEST_F(ZRDorvaneLibraryTest, TemporaryFoldersArePrivateAndNamedForTheLibrary)
{
    const QString appTmp = withoutSlash(zqAppTmpFolder());
    // Holds only because each test removes the application's temporary folder when it ends.
    ASSERT_FALSE(QFileInfo::exists(appTmp));
    const std::optional<QUrl> computed = library->computeTmpFolderUrl();
    ASSERT_TRUE(computed);
    // The folder name is a hash of the workspace id and the library's location, so it changes when
    // either does.
    EXPECT_EQ(withoutSlash(*computed),
              appTmp + u'/' + localWorkspaceHash(workspace, QUrl::fromLocalFile(libraryPath)));
    EXPECT_FALSE(QFileInfo::exists(appTmp)); // computing creates nothing

    const std::optional<QUrl> folder = library->getTmpFolder();
    ASSERT_EQ(folder, computed);
    // Both levels must be private to the user, the shared application folder as well as the one
    // for this library.
    EXPECT_EQ(modeOf(appTmp), 0700u);
    EXPECT_EQ(modeOf(withoutSlash(*folder)), 0700u);
    EXPECT_EQ(library->getTmpFolder(), folder);

    const std::optional<QUrl> assetFolder = library->tmpAssetFolderUrl(client, 5);
    ASSERT_TRUE(assetFolder);
    EXPECT_EQ(withoutSlash(*assetFolder), withoutSlash(*folder) + u'/' + client + QStringLiteral("-5"));
    // tmpAssetFolderUrl() only works out the name, here the client id with "-5" appended.
    // createTmpAssetFolder() is the call that makes the folder.
    EXPECT_FALSE(QFileInfo::exists(withoutSlash(*assetFolder)));
    EXPECT_EQ(library->createTmpAssetFolder(client, 5), withoutSlash(*assetFolder));
    EXPECT_EQ(modeOf(withoutSlash(*assetFolder)), 0700u);
}

TEST_F(ZRDorvaneLibraryTest, FoldersOpenToOthersAreClosed)
{
    const QString appTmp = withoutSlash(zqAppTmpFolder());
    ASSERT_TRUE(QDir().mkpath(appTmp));
    // The mode is set explicitly, because what mkpath gives depends on the umask of the process.
    ASSERT_EQ(::chmod(QFile::encodeName(appTmp).constData(), 0755), 0);
    ASSERT_EQ(modeOf(appTmp), 0755u);
    ASSERT_TRUE(library->createTmpAssetFolder(client, 1));
    // A folder that already exists is tightened and used, not refused.
    EXPECT_EQ(modeOf(appTmp), 0700u);
}

TEST_F(ZRDorvaneLibraryTest, EachLibraryAndLocationHasItsOwnTemporaryFolder)
{
    const auto otherPlace = openLibrary(dir.filePath(QStringLiteral("Moved.dorvane-kestrum")), sync);
    const auto otherWorkspace = openLibrary(
        libraryPath,
        std::make_shared<ZqLibrarySyncStateFake>(client, QStringLiteral("W1c5d0c5d0c5d0c5d0c5d0c5d")));
    // The first two differ only in the location and the third only in the workspace id, so three
    // distinct URLs show that both go into the name.
    const std::set<QUrl> folders{*library->getTmpFolder(),
                                 *otherPlace->getTmpFolder(),
                                 *otherWorkspace->getTmpFolder()};
    EXPECT_EQ(folders.size(), 3u);
}

TEST_F(ZRDorvaneLibraryTest, NoTemporaryFolderWithoutSyncFolderOrSafeNames)
{
    const auto withoutSync = openLibrary(libraryPath, nullptr);
    auto withoutFolder = openLibrary(libraryPath, sync);
    withoutFolder->setFileURL(std::nullopt);
    // Without a sync state there is no workspace id, and without a folder no location. In both
    // cases each call answers with nothing instead of falling back to a shared folder.
    for (const auto &unopened : {withoutSync, withoutFolder}) {
        EXPECT_FALSE(unopened->computeTmpFolderUrl());
        EXPECT_FALSE(unopened->getTmpFolder());
        EXPECT_FALSE(unopened->tmpAssetFolderUrl(client, 5));
        EXPECT_FALSE(unopened->createTmpAssetFolder(client, 5));
        EXPECT_FALSE(unopened->zqAssetLocalFileUrl(AssetContent::fromData("x").assetUrl(client, 5)));
    }

    // The workspace id is read from the library folder, and client ids from other machines' references.
    ZqLogRecorder recorder;
    // This id would climb out of the temporary folder if it were used in a path as it stands. It
    // is refused, and the log says so.
    const auto hostile =
        openLibrary(libraryPath,
                    std::make_shared<ZqLibrarySyncStateFake>(client, QStringLiteral("../../escape")));
    EXPECT_FALSE(hostile->getTmpFolder());
    EXPECT_TRUE(logged(recorder, QStringLiteral("computeTmpFolderUrl: Error computing tmp folder URL ")));
    // The same holds for client ids with steps upwards, and for a negative index.
    EXPECT_FALSE(library->tmpAssetFolderUrl(QStringLiteral(".."), 5));
    EXPECT_FALSE(library->createTmpAssetFolder(QStringLiteral("../x"), 5));
    EXPECT_FALSE(library->tmpAssetFolderUrl(client, -1));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape"))));
}

TEST_F(ZRDorvaneLibraryTest, LocalFileCopiesAreNamedPrivateAndReused)
{
    const QByteArray pdf("%PDF-1.7 body");
    const QString unnamed =
        library->zqAssetStoreInLibrary(pdf, QString(), QStringLiteral("application/pdf"), {});
    const QString named =
        library->zqAssetStoreInLibrary("png", QStringLiteral("Scan"), QStringLiteral("image/png"), {});
    const QString unknown = library->zqAssetStoreInLibrary("??",
                                                           QStringLiteral("blob"),
                                                           QStringLiteral("application/x-dk-unknown"),
                                                           {});

    const std::optional<QUrl> first = library->zqAssetLocalFileUrl(unnamed);
    ASSERT_TRUE(first);
    // An unnamed asset takes its index as the name, with the extension from its type: index 0 as a
    // PDF gives 0.pdf. A named one keeps its name, and an unknown type falls back to .bin.
    EXPECT_EQ(QFileInfo(first->toLocalFile()).fileName(), QStringLiteral("0.pdf"));
    EXPECT_EQ(fileBytes(first->toLocalFile()), pdf);
    EXPECT_EQ(modeOf(first->toLocalFile()), 0600u);
    // The copy lies in the folder for its own client and index, so equal names of different assets
    // cannot collide.
    EXPECT_EQ(withoutSlash(first->adjusted(QUrl::RemoveFilename)), *library->createTmpAssetFolder(client, 0));
    EXPECT_EQ(QFileInfo(library->zqAssetLocalFileUrl(named)->toLocalFile()).fileName(),
              QStringLiteral("Scan.png"));
    EXPECT_EQ(QFileInfo(library->zqAssetLocalFileUrl(unknown)->toLocalFile()).fileName(),
              QStringLiteral("blob.bin"));

    // A second call reuses the copy without reading the asset: it works with the asset gone.
    const std::shared_ptr<ZRDorvaneLibrary> other = reader();
    // This reader has an empty cache, so with the assets folder gone only the existing copy can
    // satisfy the call.
    ASSERT_TRUE(QDir(libraryPath + QStringLiteral("/assets")).removeRecursively());
    EXPECT_EQ(other->zqAssetLocalFileUrl(unnamed), first);
    // No reference and an unparsable one both give nothing.
    EXPECT_FALSE(other->zqAssetLocalFileUrl(std::nullopt));
    EXPECT_FALSE(other->zqAssetLocalFileUrl(QStringLiteral("asset:///nope")));
}

TEST_F(ZRDorvaneLibraryTest, NamesWithSlashesGiveCopiesInsideTheirFolder)
{
    struct Case {
        const char *name;
        const char *fileName;
    };

    // Only the last non-empty part of the name is kept, and the extension of the type is added
    // even when one is there already. So "Scans/2024/Receipt.pdf" gives Receipt.pdf.pdf, "a/"
    // gives a.pdf, and ".." gives "...pdf", an ordinary file name.
    const std::vector<Case> cases = {
        {"Scans/2024/Receipt.pdf", "Receipt.pdf.pdf"},
        {"../../outside", "outside.pdf"},
        {"..", "...pdf"},
        {"a/", "a.pdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name is part of the bytes too, so every case stores different content.
        const QString asset = library->zqAssetStoreInLibrary(QByteArray("%PDF ") + c.name,
                                                             QString::fromLatin1(c.name),
                                                             QStringLiteral("application/pdf"),
                                                             {});
        const std::optional<AssetInfo> info = assetInfoFromAssetUrl(asset);
        ASSERT_TRUE(info);
        // The reference keeps the full name with its slashes. It is cut down only when the local
        // copy is named.
        EXPECT_EQ(info->name, QString::fromLatin1(c.name));
        const std::optional<QUrl> copy = library->zqAssetLocalFileUrl(asset);
        ASSERT_TRUE(copy);
        EXPECT_EQ(QFileInfo(copy->toLocalFile()).fileName(), QString::fromLatin1(c.fileName));
        EXPECT_EQ(withoutSlash(copy->adjusted(QUrl::RemoveFilename)),
                  *library->createTmpAssetFolder(client, info->index));
    }
}

TEST_F(ZRDorvaneLibraryTest, LocalFileCopyChangedElsewhereIsMadeAgain)
{
    const QByteArray pdf("%PDF-1.7 the stored body");
    const QString url = library->zqAssetStoreInLibrary(pdf, QString(), QStringLiteral("application/pdf"), {});
    const std::optional<QUrl> copy = library->zqAssetLocalFileUrl(url);
    ASSERT_TRUE(copy);
    const QString path = copy->toLocalFile();

    // Saved from another program, cut short by a clean-up, or edited in place keeping the size: the time
    // stamp or the size tells it from the copy that was written.
    for (const QByteArray &edited : {QByteArray("annotated in a viewer, longer than before"),
                                     pdf.left(4),
                                     QByteArray(pdf).replace('b', 'B')}) {
        SCOPED_TRACE(edited.toStdString());
        ASSERT_TRUE(writeFile(path, edited));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Moved an hour back so that the time stamp surely differs from that of the written copy.
        // Otherwise the third edit, which keeps the size, might fall within the same clock step
        // and go unnoticed.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        // The URL stays the same while the content behind it is written again from the stored
        // asset.
        EXPECT_EQ(library->zqAssetLocalFileUrl(url), copy);
        EXPECT_EQ(fileBytes(path), pdf);
        EXPECT_EQ(modeOf(path), 0600u);
    }
}

TEST_F(ZRDorvaneLibraryTest, UnnamedAssetFiveOfTypePdfIsFivePdf)
{
    // With the counter at 5 the asset gets index 5, and having no name it takes that number as its
    // file name.
    sync = std::make_shared<ZqLibrarySyncStateFake>(client, workspace, 5);
    library->setSync(sync);
    const QString url = library->zqAssetStoreInLibrary("x", QString(), QStringLiteral("application/pdf"), {});
    EXPECT_EQ(QFileInfo(library->zqAssetLocalFileUrl(url)->toLocalFile()).fileName(),
              QStringLiteral("5.pdf"));
}

TEST_F(ZRDorvaneLibraryTest, LocalFileCopyFailuresGiveNothing)
{
    const QString url =
        library->zqAssetStoreInLibrary("bytes", QStringLiteral("x"), QStringLiteral("text/plain"), {});
    // A folder in the file's place: the copy cannot be written.
    const QString folder = *library->createTmpAssetFolder(client, 0);
    // The name "x" with type text/plain gives x.txt, so a folder of exactly that name blocks the
    // copy.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/x.txt")));
    ZqLogRecorder recorder;
    EXPECT_FALSE(library->zqAssetLocalFileUrl(url));
    EXPECT_TRUE(logged(recorder, QStringLiteral("zqAssetLocalFileUrl: Error writing asset to temp file: ")));

    // An asset that cannot be read leaves no file behind.
    const QString missing = AssetContent::fromData("gone", QStringLiteral("gone")).assetUrl(client, 9);
    EXPECT_FALSE(library->zqAssetLocalFileUrl(missing));
    // createTmpAssetFolder() makes sure the folder exists before it is listed, and hidden files
    // are included, so an unfinished copy would be found.
    EXPECT_EQ(QDir(*library->createTmpAssetFolder(client, 9)).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

namespace
{

class ZRDorvaneLibraryDocumentTest : public ZRDorvaneLibraryTest
{
protected:
    // The documents live in a model stack of their own, apart from the library, which only reads
    // the asset references from them.
    ModelStack model;

    // An empty argument leaves the attribute unset instead of storing an empty string, so
    // document(QString()) is a document without assets.
    DocumentSchema document(const QString &asset, const QString &original = {})
    {
        DocumentSchema record = model.insert<DocumentSchema>();
        if (!asset.isEmpty())
            record.setAsset(asset);
        if (!original.isEmpty())
            record.setAssetOriginal(original);
        return record;
    }
};

} // namespace

TEST_F(ZRDorvaneLibraryDocumentTest, TemporaryUrlsOfADocumentCreateNothing)
{
    // The three stores take the indexes 0, 1 and 2 in this order. The folder checks below rely on
    // that: the PDF in the folder for 0, the PNG in the one for 1.
    const QString pdf =
        library->zqAssetStoreInLibrary("pdf", QString(), QStringLiteral("application/pdf"), {});
    const QString png = library->zqAssetStoreInLibrary("png", QString(), QStringLiteral("image/png"), {});
    const QString odd =
        library->zqAssetStoreInLibrary("?", QString(), QStringLiteral("application/x-dk-odd"), {});
    const DocumentSchema withOriginal = document(pdf, png);
    // Without an export template every document leaves the library under the fallback name.
    const QString torso = withOriginal.promisedFileNameTorso();
    ASSERT_FALSE(torso.isEmpty());

    // The folder comes from the asset's index, the base name from the document and the extension
    // from the asset's type.
    EXPECT_EQ(library->zqAssetTmpUrl(withOriginal),
              QUrl::fromLocalFile(withoutSlash(*library->tmpAssetFolderUrl(client, 0)) + u'/' + torso
                                  + QStringLiteral(".pdf")));
    EXPECT_EQ(library->zqAssetOriginalTmpUrl(withOriginal),
              QUrl::fromLocalFile(withoutSlash(*library->tmpAssetFolderUrl(client, 1)) + u'/' + torso
                                  + QStringLiteral(".png")));
    EXPECT_EQ(QFileInfo(library->zqAssetOriginalTmpUrl(document(pdf, odd))->toLocalFile()).fileName(),
              torso + QStringLiteral(".bin"));
    // Neither the stores nor the URL calls have made the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(zqAppTmpFolder().toLocalFile()));

    const DocumentSchema bare = document(QString());
    EXPECT_FALSE(library->zqAssetTmpUrl(bare));
    EXPECT_FALSE(library->zqAssetOriginalTmpUrl(bare));
    // A document whose reference cannot be parsed is treated like one without an asset.
    EXPECT_FALSE(library->zqAssetTmpUrl(document(QStringLiteral("asset:///not-a-uid/1/x?s=1"))));
    // The document is valid, but without a sync state there is no temporary folder to name.
    EXPECT_FALSE(openLibrary(libraryPath, nullptr)->zqAssetTmpUrl(withOriginal));
}

TEST_F(ZRDorvaneLibraryDocumentTest, OpeningADocumentHandsItsPrivateCopyToTheOpener)
{
    const OpenLibraryScope open(library);
    const QByteArray bytes("%PDF-1.7 invoice");
    const DocumentSchema invoice =
        document(library->zqAssetStoreInLibrary(bytes, QString(), QStringLiteral("application/pdf"), {}));
    std::vector<QUrl> opened;
    // Captured by reference, so setting it to false later changes what the installed opener
    // replies.
    bool answer = true;
    library->setFileOpener([&](const QUrl &url) {
        opened.push_back(url);
        return answer;
    });

    library->zqAssetOpenInWorkspace(invoice);
    ASSERT_EQ(opened.size(), 1u);
    // The file handed over is the one that zqAssetTmpUrl() foretells, and by now it has been
    // written with the asset's bytes.
    EXPECT_EQ(opened[0], library->zqAssetTmpUrl(invoice));
    EXPECT_EQ(fileBytes(opened[0].toLocalFile()), bytes);
    EXPECT_EQ(modeOf(opened[0].toLocalFile()), 0600u);
    EXPECT_EQ(modeOf(withoutSlash(opened[0].adjusted(QUrl::RemoveFilename))), 0700u);

    ZqLogRecorder recorder;
    answer = false;
    library->zqAssetOpenInWorkspace(invoice);
    ASSERT_EQ(opened.size(), 2u);
    // The second opening hands over the same path, not another copy beside the first.
    EXPECT_EQ(opened[1], opened[0]);
    // A refusal by the opener is only logged. The call does not throw.
    EXPECT_TRUE(logged(recorder, QStringLiteral("the default application did not open the file")));

    // Nothing is handed over without a copy.
    library->zqAssetOpenInWorkspace(document(QString()));
    EXPECT_EQ(opened.size(), 2u);
    // An empty opener is allowed: the call then logs that there is nothing to open files with.
    library->setFileOpener({});
    library->zqAssetOpenInWorkspace(invoice);
    EXPECT_TRUE(logged(recorder, QStringLiteral("no application to open files with")));
}
