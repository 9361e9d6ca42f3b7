// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionFolderReader.h"

#include "SyncLibraryFixture.h"
#include "library/ZqTransactionFileLimit.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Checks that one SyncTransactionFolderReader, asked for files by rising index, yields what the
// storage yields for the same client and index. The tests write real transaction files through the
// manager, alter some on disk, and then build the reader, so the damage is in place before the
// first read. Each result is judged by which parts of the entry are filled: the stored file, the
// decoded transaction, or an error text.
struct SyncTransactionFolderReaderTest : SyncLibraryFixture {
    // Saves `count` documents, one transaction file each.
    void writeFiles(int count)
    {
        // Capturing after every insert keeps one document per file, so document i lands i files
        // after the current index. Titles restart with each call: the second call in the first
        // test puts "Receipt 0" into file 999.
        for (int i = 0; i < count; ++i) {
            insertDocument(QStringLiteral("Receipt %1").arg(i));
            capture();
        }
    }

    static QString title(const SyncTransactionFolderReader::Entry &entry)
    {
        // An entry without a decoded transaction gives an empty title, so a comparison fails
        // instead of dereferencing nothing.
        return entry.transaction ? entry.transaction->lines.at(0).value(QStringLiteral("title")).toString()
                                 : QString();
    }
};

TEST_F(SyncTransactionFolderReaderTest, ReadsEveryFileInOrderAsTheStorageDoesAcrossNumberFolders)
{
    openManager();
    writeFiles(3);
    // The thousandth file and the next lie in another number folder.
    manager->modifyStatus([](SyncStatus &status) { status.localIndex = 999; });
    writeFiles(2);

    SyncTransactionFolderReader reader(*storage, manager->localClientId());
    // Files 0 to 2 and 999 to 1000 exist, with a gap between them that the reader has to jump.
    for (const qint64 index : {0, 1, 2, 999, 1000}) {
        SCOPED_TRACE(index);
        const SyncTransactionFolderReader::Entry entry = reader.read(index);
        const std::optional<ZqTransactionFile> expected =
            storage->readTransactionFile(manager->localClientId(), index);
        // Fatal, because the comparisons below dereference both.
        ASSERT_TRUE(entry.file && expected);
        EXPECT_EQ(entry.file->data, expected->data);
        EXPECT_EQ(entry.file->checksum, expected->checksum);
        EXPECT_FALSE(entry.readError);
        EXPECT_FALSE(title(entry).isEmpty());
    }
    // 3 and 1001 are the first indexes after each run; a missing file is an entry without a file,
    // not a failure.
    EXPECT_FALSE(reader.read(3).file);
    EXPECT_FALSE(reader.read(1001).file);
}

TEST_F(SyncTransactionFolderReaderTest, AFileMissingWhenReadAheadIsReadOnceItCame)
{
    openManager();
    writeFiles(4);
    const QString moved = transactionPath(2) + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(transactionPath(2), moved));
    SyncTransactionFolderReader reader(*storage, manager->localClientId());
    EXPECT_EQ(title(reader.read(0)), QStringLiteral("Receipt 0"));
    EXPECT_EQ(title(reader.read(1)), QStringLiteral("Receipt 1"));
    // The file is still away here. The same reader must not hold on to this miss, since the next
    // read of index 2 has to find the file again.
    EXPECT_FALSE(reader.read(2).file);
    ASSERT_TRUE(QFile::rename(moved, transactionPath(2)));
    EXPECT_EQ(title(reader.read(2)), QStringLiteral("Receipt 2"));
    EXPECT_EQ(title(reader.read(3)), QStringLiteral("Receipt 3"));
}

TEST_F(SyncTransactionFolderReaderTest, DamagedTooLargeAndNonFileEntriesAreToldApart)
{
    openManager();
    writeFiles(4);
    {
        QFile damaged(transactionPath(0));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a transaction");
    }
    {
        // Sparse: as large as the limit allows and one byte more, without the disk space.
        QFile large(transactionPath(1));
        // ReadWrite keeps the present content; resize then only extends it.
        ASSERT_TRUE(large.open(QIODevice::ReadWrite));
        ASSERT_TRUE(large.resize(zqTransactionFileMaximumBytes + 1));
    }
    // The file has to go first, as a folder cannot be made under a name in use.
    ASSERT_TRUE(QFile::remove(transactionPath(2)));
    ASSERT_TRUE(QDir().mkdir(transactionPath(2)));

    SyncTransactionFolderReader reader(*storage, manager->localClientId());
    const SyncTransactionFolderReader::Entry damaged = reader.read(0);
    // The bytes could be read, so the file is there; only decoding failed, which leaves its own
    // error text.
    EXPECT_TRUE(damaged.file);
    EXPECT_FALSE(damaged.transaction);
    EXPECT_FALSE(damaged.decodeError.isEmpty());
    const SyncTransactionFolderReader::Entry large = reader.read(1);
    EXPECT_FALSE(large.file);
    EXPECT_EQ(large.readError, std::optional<QString>(QStringLiteral("larger than 256 MiB")));
    const SyncTransactionFolderReader::Entry folder = reader.read(2);
    EXPECT_FALSE(folder.file);
    // A folder in place of a file counts as absent and is no read error, unlike the oversized
    // file.
    EXPECT_FALSE(folder.readError);
    EXPECT_EQ(title(reader.read(3)), QStringLiteral("Receipt 3"));
}

TEST_F(SyncTransactionFolderReaderTest, SealedFilesAreOpenedAndTheChecksumIsOfTheStoredBytes)
{
    // The key is set before the manager opens, so that it is there when the files are written.
    storage->setEncryptionKey(testKey());
    openManager(true);
    writeFiles(2);
    SyncTransactionFolderReader reader(*storage, manager->localClientId());
    const SyncTransactionFolderReader::Entry entry = reader.read(1);
    ASSERT_TRUE(entry.file);
    // The checksum covers the sealed bytes on disk, while the title below can only come from the
    // opened content.
    EXPECT_EQ(entry.file->checksum, ZqStorage::checksum(storedBytes(1)));
    EXPECT_EQ(title(entry), QStringLiteral("Receipt 1"));
}

TEST_F(SyncTransactionFolderReaderTest, AClientFolderReachedThroughALinkIsReadThroughTheStorage)
{
    openManager();
    writeFiles(2);
    const QString client =
        libraryUrl.toLocalFile() + QStringLiteral("/transactions/") + manager->localClientId();
    const QString real = libraryUrl.toLocalFile() + QStringLiteral("/transactions/.real");
    // The rename frees the client's name, which the link then takes.
    ASSERT_TRUE(QFile::rename(client, real));
    ASSERT_TRUE(QFile::link(real, client));
    SyncTransactionFolderReader reader(*storage, manager->localClientId());
    EXPECT_EQ(title(reader.read(1)), QStringLiteral("Receipt 1"));
}

} // namespace
