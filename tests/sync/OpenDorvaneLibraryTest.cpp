// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/OpenDorvaneLibrary.h"

#include "SyncLibraryFixture.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncStatusFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

struct OpenDorvaneLibraryTest : SyncLibraryFixture {
    QList<QUrl> opened;
    std::function<void(const QUrl &)> opener = [this](const QUrl &url) { opened.append(url); };
};

TEST_F(OpenDorvaneLibraryTest, WithoutForceOpensAndTouchesNothing)
{
    openManager();
    manager.reset();
    ZqLogRecorder log;
    openDorvaneLibrary(libraryUrl, false, opener);
    EXPECT_EQ(opened, QList<QUrl>{libraryUrl});
    EXPECT_TRUE(QDir(localFolder()).exists());
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("openDorvaneLibrary force=false url=")).size(), 1);
}

TEST_F(OpenDorvaneLibraryTest, ForceRemovesThePerMachineFolderAndTheNextManagerRebuilds)
{
    openManager();
    // Kept now, because the manager is gone by the time the ids are compared.
    const QString client = manager->localClientId();
    manager.reset();
    ASSERT_TRUE(QDir(localFolder()).exists());
    openDorvaneLibrary(libraryUrl, true, opener);
    EXPECT_FALSE(QDir(localFolder()).exists());
    EXPECT_EQ(opened, QList<QUrl>{libraryUrl});
    // A second manager on the same library has to build its folder anew and take another client
    // id.
    ZqSyncManager rebuilt(libraryUrl, storage, false);
    EXPECT_TRUE(rebuilt.freshBuild());
    EXPECT_NE(rebuilt.localClientId(), client);
}

TEST_F(OpenDorvaneLibraryTest, ForceKeepsTheJournalOfUnwrittenChanges)
{
    openManager();
    manager.reset();
    const QUrl local = QUrl::fromLocalFile(localFolder());
    const QString journal = localUnwrittenChangesUrl(local).toLocalFile();
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[]");
    file.close();
    openDorvaneLibrary(libraryUrl, true, opener);
    // Saved here but never written: it must still reach the other machines after the re-sync.
    EXPECT_TRUE(QFileInfo::exists(journal));
    // The journal must be the only entry left, so keeping it does not keep the rest of the folder.
    EXPECT_EQ(QDir(localFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(journal).fileName()});
    EXPECT_EQ(opened, QList<QUrl>{libraryUrl});
}

TEST_F(OpenDorvaneLibraryTest, FailuresAreLoggedAndTheLibraryOpensAnyway)
{
    struct Case {
        const char *name;
        bool info;
        QString line;
    };

    // The cases run in this order on one library: the first writes the info file but has no folder
    // to remove, the second takes that info file away.
    for (const Case &c : {Case{"no per-machine folder", true, QStringLiteral("Error removing database: ")},
                          Case{"no info file", false, QStringLiteral("Could not read info file from ")}}) {
        SCOPED_TRACE(c.name);
        // The cases share the list, so a URL from the first would fail the second.
        opened.clear();
        if (c.info)
            writeInfo(false);
        else
            QFile::remove(libraryUrl.toLocalFile() + QStringLiteral("/info.json"));
        ZqLogRecorder log;
        openDorvaneLibrary(libraryUrl, true, opener);
        EXPECT_EQ(log.messages(ZqLogLevel_error, c.line).size(), 1);
        EXPECT_EQ(opened, QList<QUrl>{libraryUrl});
    }
}

TEST_F(OpenDorvaneLibraryTest, WithoutOpenerNothingOpens)
{
    writeInfo(false);
    ZqLogRecorder log;
    // An empty function must lead to a warning, not to a call, which would throw
    // std::bad_function_call.
    openDorvaneLibrary(libraryUrl, false, {});
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("No app delegate found!")).size(), 1);
}

} // namespace
