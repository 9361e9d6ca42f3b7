// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageSystem.h"

#include "foundation/ZqFileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Tests the storage that works directly on a folder, without a library owner or presenter. Unlike
// the coordinated storage, it creates its root folder on the first write and treats a missing
// transactions folder as an empty client list. The tests also fix which entries count as clients
// and how far symbolic links are followed. The two identifiers are well-formed client names that
// differ in their first character.
const QString clientA = QStringLiteral("0c5d0c5d0c5d0c5d0c5d0c5d0c");
const QString clientB = QStringLiteral("1c5d0c5d0c5d0c5d0c5d0c5d0c");

} // namespace

TEST(ZqStorageSystemTest, WritesCreateTheFolderAndReadBack)
{
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("New.dorvane-kestrum"));
    ZqStorageSystem storage(QUrl::fromLocalFile(library));
    // Neither the library folder nor the three folders below it exist yet; the write creates them
    // all.
    storage.zqWrite({QStringLiteral("assets"), clientA, QStringLiteral("1"), QStringLiteral("0.dat")},
                    "bytes");
    EXPECT_EQ(
        storage.readRaw({QStringLiteral("assets"), clientA, QStringLiteral("1"), QStringLiteral("0.dat")}),
        QByteArray("bytes"));
    EXPECT_FALSE(storage.readRaw({QStringLiteral("missing")}, true));
    EXPECT_THROW(storage.readRaw({QStringLiteral("missing")}), ZqFileError);
}

TEST(ZqStorageSystemTest, ClientListHasOnlyVisibleUidFolders)
{
    QTemporaryDir dir;
    ZqStorageSystem storage(QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(storage.zqStorageClientIdList(), QStringList()); // no "transactions" folder: empty, no error
    QDir root(dir.path());
    // Only the first two are clients. The others are hidden, even where a valid identifier follows
    // the dot, or do not have the form of an identifier.
    for (const QString &name : {clientA,
                                clientB,
                                QStringLiteral(".stfolder"),
                                QString(QStringLiteral(".") + clientA),
                                QStringLiteral("not-a-client"),
                                QStringLiteral("@eaDir")})
        ASSERT_TRUE(root.mkpath(QStringLiteral("transactions/") + name));
    QFile file(dir.filePath(QStringLiteral("transactions/2c5d0c5d0c5d0c5d0c5d0c5d0c")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file with a client's name is no client
    file.close();
    QStringList clients = storage.zqStorageClientIdList();
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    clients.sort();
    EXPECT_EQ(clients, (QStringList{clientA, clientB}));
    // True asks for the clients below "assets" instead of "transactions". That folder does not
    // exist yet, so the list is empty although two clients have transactions.
    EXPECT_EQ(storage.zqStorageClientIdList(true), QStringList());
    ASSERT_TRUE(root.mkpath(QStringLiteral("assets/") + clientB));
    EXPECT_EQ(storage.zqStorageClientIdList(true), QStringList{clientB});
}

TEST(ZqStorageSystemTest, LinksOutOfTheLibraryAreRefused)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("transactions")));
    // Another machine (or a sync tool) put a link where this machine's client folder goes.
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(QStringLiteral("transactions/") + clientA)));
    // Placed where the link leads, so the read below would find a file if the link were followed.
    // The refusal therefore cannot be mistaken for a missing file.
    QFile secret(outside.filePath(QStringLiteral("0.dat")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();

    ZqStorageSystem storage(QUrl::fromLocalFile(dir.path()));
    const QStringList path{QStringLiteral("transactions"),
                           clientA,
                           QStringLiteral("1"),
                           QStringLiteral("0.dat")};
    EXPECT_THROW(storage.zqWrite(path, "x"), ZqFileError);
    // "1" is the first folder the write would have created behind the link, so the refusal must
    // come before any folder is made.
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("1"))));
    EXPECT_THROW(storage.readRaw({QStringLiteral("transactions"), clientA, QStringLiteral("0.dat")}),
                 ZqFileError);

    // A link that stays inside the library is fine.
    ASSERT_TRUE(root.mkpath(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("inner"))));
    // Written through the link and read by the real path, which shows that the bytes arrived in
    // the linked folder.
    storage.zqWrite({QStringLiteral("inner"), QStringLiteral("f")}, "ok");
    EXPECT_EQ(storage.readRaw({QStringLiteral("real"), QStringLiteral("f")}), QByteArray("ok"));
}
