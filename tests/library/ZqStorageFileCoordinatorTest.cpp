// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageFileCoordinator.h"

#include "ZqSyncPresenterProbe.h"
#include "foundation/ZqFileError.h"
#include "library/ZqStorageError.h"
#include "library/ZqSyncPresenter.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Tests a storage that writes into a library owned by someone else and has to stop as soon as that
// library is gone. The fixture holds the only lasting reference to a fake owner, and each test
// takes away one thing: the owner, its presenter, or the folder on disk. Every refused operation
// must report missingLibrary, and no write may bring the folder back. Plain writes and reads come
// first, to show that the same setup works while the library is there.
const QString client = QStringLiteral("0c5d0c5d0c5d0c5d0c5d0c5d0c");

class FakeLibrary : public ZqStorageLibraryOwner
{
public:
    // The presenter is built from m_url, which works because m_url is declared first and so is
    // initialized first.
    explicit FakeLibrary(const QString &path)
        : m_url(QUrl::fromLocalFile(path))
        , m_presenter(std::make_unique<ZqSyncPresenter>(m_url))
    {
    }

    std::optional<QUrl> fileURL() const override { return m_url; }

    ZqSyncPresenter *presenter() const override { return m_presenter.get(); }

    // Leaves the URL in place, so a test can tell a missing presenter apart from a missing owner.
    void dropPresenter() { m_presenter.reset(); }

private:
    QUrl m_url;
    std::unique_ptr<ZqSyncPresenter> m_presenter;
};

// Fails when nothing is thrown and when the case is another one. An exception of another type
// passes through and fails the test in GoogleTest.
void expectMissingLibrary(const std::function<void()> &operation)
{
    try {
        operation();
        ADD_FAILURE() << "no error";
    } catch (const ZqStorageError &error) {
        EXPECT_EQ(error.errorCase(), ZqStorageError::Case::missingLibrary);
    }
}

class ZqStorageFileCoordinatorTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    // The initializer calls dir, so dir has to stay declared above it.
    QString libraryPath = dir.filePath(QStringLiteral("Books.dorvane-kestrum"));
    // Tests reset this pointer to release the library, which works only while the storage does not
    // keep the owner alive itself.
    std::shared_ptr<FakeLibrary> library;
    std::unique_ptr<ZqStorageFileCoordinator> storage;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(libraryPath));
        library = std::make_shared<FakeLibrary>(libraryPath);
        storage = std::make_unique<ZqStorageFileCoordinator>(library);
    }

    // Dereferences the optional unchecked, so it may be used only with an index of 0 or more.
    QStringList transaction(qint64 index) const { return *storage->transactionFilePath(client, index); }
};

} // namespace

TEST_F(ZqStorageFileCoordinatorTest, WritesAndReadsBelowTheLibrary)
{
    storage->write(transaction(0), "t0");
    EXPECT_EQ(storage->read(transaction(0)), QByteArray("t0"));
    EXPECT_EQ(storage->zqStorageClientIdList(), QStringList{client});
    // With true a missing file gives an empty optional; without it the same read throws.
    EXPECT_FALSE(storage->readRaw(transaction(1), true));
    EXPECT_THROW(storage->readRaw(transaction(1)), ZqFileError);
}

TEST_F(ZqStorageFileCoordinatorTest, ExclusiveWriteKeepsWhatIsThereAndGuardsTheLibrary)
{
    const QStringList path{QStringLiteral("assets"), client, QStringLiteral("1"), QStringLiteral("0.dat")};
    EXPECT_TRUE(storage->writeExclusive(path, "a0"));
    EXPECT_FALSE(storage->writeExclusive(path, "other"));
    EXPECT_EQ(storage->read(path), QByteArray("a0"));
    library->dropPresenter();
    // The guard also covers the raw exclusive write, not just the sealing one above it.
    expectMissingLibrary([&] { storage->zqWriteExclusive({QStringLiteral("f")}, "x"); });
}

TEST_F(ZqStorageFileCoordinatorTest, ClientListWithoutTransactionsFolderThrows)
{
    // The library exists but has no transactions folder yet. That is an error here, unlike the
    // released library in the next test, which gives an empty list and a log line.
    EXPECT_THROW(storage->zqStorageClientIdList(), ZqFileError);
}

TEST_F(ZqStorageFileCoordinatorTest, ReleasedLibraryIsMissing)
{
    // Asked once while the owner lives, so that an address remembered from this call would show up
    // as a failure after the release.
    storage->url();
    library.reset();
    EXPECT_FALSE(storage->url());
    expectMissingLibrary([&] { storage->zqWrite({QStringLiteral("f")}, "x"); });
    // The flag that tolerates a missing file must not hide a missing library.
    expectMissingLibrary([&] { storage->readRaw({QStringLiteral("f")}, true); });
    ZqLogRecorder recorder;
    EXPECT_EQ(storage->zqStorageClientIdList(), QStringList());
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("#sync #read 💥 No transactions folder URL")));
}

TEST_F(ZqStorageFileCoordinatorTest, LibraryWithoutPresenterIsMissing)
{
    library->dropPresenter();
    expectMissingLibrary([&] { storage->zqWrite({QStringLiteral("f")}, "x"); });
}

TEST_F(ZqStorageFileCoordinatorTest, DeletedLibraryFolderIsNotRecreated)
{
    // The first write succeeds, so the storage has already used this folder when it disappears.
    storage->write(transaction(0), "t0");
    ASSERT_TRUE(QDir(libraryPath).removeRecursively());
    ZqLogRecorder recorder;
    expectMissingLibrary([&] { storage->write(transaction(1), "t1"); });
    expectMissingLibrary([&] { storage->writeReadme(); });
    // Writes create the folders they need, so without the guard this one would leave a new, nearly
    // empty library at the old path.
    EXPECT_FALSE(QFileInfo::exists(libraryPath));
    int lines = 0;
    for (const auto &line : recorder.lines())
        lines += line.message.startsWith(QStringLiteral("#files The library folder was moved")) ? 1 : 0;
    EXPECT_EQ(lines, 1); // reported once, not for every refused write
}

TEST_F(ZqStorageFileCoordinatorTest, MovedAwayLibraryWithAnotherFolderInItsPlace)
{
    storage->write(transaction(0), "t0");
    // Afterwards a folder exists at the path again, but it is a different one. A check for
    // existence alone would pass and put the transaction into the wrong folder.
    ASSERT_TRUE(QDir().rename(libraryPath, dir.filePath(QStringLiteral("Moved.dorvane-kestrum"))));
    ASSERT_TRUE(QDir().mkpath(libraryPath));
    expectMissingLibrary([&] { storage->write(transaction(1), "t1"); });
    EXPECT_EQ(QDir(libraryPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(ZqStorageFileCoordinatorTest, PresenterReportOfDeletionStopsWrites)
{
    ZqSyncPresenterProbe probe(library->presenter());
    QSignalSpy started(&probe, &ZqSyncPresenterProbe::started);
    QSignalSpy gone(&probe, &ZqSyncPresenterProbe::gone);
    library->presenter()->startPresenting();
    // The signal may have come before this line, and wait() sees only later ones, so the count is
    // looked at first. The same holds for the wait on the report that the folder is gone.
    ASSERT_TRUE(started.count() > 0 || started.wait(5000));
    // The rename stays inside the temporary folder but changes the name, which the presenter has
    // to report as the library being gone.
    ASSERT_TRUE(QDir().rename(libraryPath, dir.filePath(QStringLiteral("Trash"))));
    ASSERT_TRUE(gone.count() > 0 || gone.wait(5000));
    EXPECT_TRUE(library->presenter()->isLibraryFolderGone());
    expectMissingLibrary([&] { storage->write(transaction(1), "t1"); });
    // Stopped while the probe and the spies still exist.
    library->presenter()->stopPresenting();
}
