// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncNumberedFileListing.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Makes the parent folders first, since opening a QFile for writing creates none. A failed
// ASSERT_TRUE leaves only this helper, so the calling test runs on.
void touch(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(SyncNumberedFileListingTest, ListsEveryNumberAcrossLongGapsAndSkipsForeignNames)
{
    QTemporaryDir dir;
    ZqStorageSystem storage(QUrl::fromLocalFile(dir.path()));
    storage.setFileExtension(QStringLiteral(".dat"));
    const QString client = zqNewUID();
    // 0, 4 and then a gap far longer than any probing walk would cross; 1,234,567 needs three levels.
    for (const qint64 index : {qint64(0), qint64(4), qint64(2500), qint64(1234567)})
        touch(storage.fileURL(*storage.transactionFilePath(client, index)).toLocalFile());
    const QString folder = dir.filePath(QStringLiteral("transactions/") + client);
    // None of the numbers these names suggest (7, 5, 9, 3, 1000) is in the expected list, so a
    // name wrongly taken, such as 1/07.dat read as 7, adds an entry and fails the comparison.
    for (const char *foreign : {"1/07.dat", "1/5.tmp", "2/0/5.dat", "1/.9.dat", "x/3.dat", "1/1000.dat"})
        touch(folder + u'/' + QString::fromLatin1(foreign));

    // Comparing vectors also checks ascending order and that no number comes twice.
    EXPECT_EQ(zqListNumberedFiles(storage, QStringLiteral("transactions"), client),
              (std::vector<qint64>{0, 4, 2500, 1234567}));
    // The test has put nothing under assets for this client: that gives an empty list, not an
    // error.
    EXPECT_TRUE(zqListNumberedFiles(storage, QStringLiteral("assets"), client).empty());
}

TEST(SyncNumberedFileListingTest, AFileInPlaceOfTheClientFolderThrows)
{
    QTemporaryDir dir;
    ZqStorageSystem storage(QUrl::fromLocalFile(dir.path()));
    const QString client = zqNewUID();
    // A plain file now has the name the client's folder would have; an empty result would pass for
    // a client without files.
    touch(dir.filePath(QStringLiteral("assets/") + client));
    EXPECT_THROW(zqListNumberedFiles(storage, QStringLiteral("assets"), client), ZqFileError);
}
