// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncOperation.h"

#include "SyncLibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "support/ZqLogRecorder.h"

#include <QDirIterator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

struct SyncOperationTest : SyncLibraryFixture {
    DocumentSchema document(qint64 syncTime, bool dated)
    {
        DocumentSchema made(main->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        made.setSyncTime_(syncTime);
        if (dated)
            made.setDate(QDateTime(QDate(2024, 5, 1), QTime(0, 0), QTimeZone::utc()));
        return made;
    }

    // The shared settings as a machine holds them once it has read the library's: a value set by a
    // machine (here this one) stands in them.
    void settingsOfTheLibrary()
    {
        zqEnsureSettingsRecords(*main);
        SettingsSchema::zqSingleton(*main).setSCurrency(QStringLiteral("EUR"));
        ASSERT_TRUE(main->save());
        capture();
    }

    int transactionFileCount() const
    {
        int count = 0;
        QDirIterator files(manager->config().localChangesFolderUrl.toLocalFile(),
                           QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            files.next();
            ++count;
        }
        return count;
    }

    void firstPass()
    {
        SyncOperation first(*manager, 0);
        first.run(*main, [] { return false; });
    }
};

TEST_F(SyncOperationTest, EmptyEntriesAreMovedToTheTrashOncePerLibrary)
{
    openManager();
    settingsOfTheLibrary();
    const DocumentSchema empty = document(0, false);
    const DocumentSchema edited = document(5, false); // edited since: the user's
    const DocumentSchema dated = document(0, true);
    ASSERT_TRUE(main->save());
    capture();

    ZqLogRecorder log;
    // After each save of the main context: whether the entry is moved, and whether the flag is set.
    const std::optional<SettingsSchema> shared =
        zqGetRecord<SettingsSchema>(main.get(), QString::fromLatin1(SettingsSchema::singletonUid));
    ASSERT_TRUE(shared);
    std::vector<std::pair<bool, bool>> saved;
    QObject receiver;
    QObject::connect(main.get(), &ManagedObjectContext::didSave, &receiver, [&](const DidSaveEvent &) {
        saved.emplace_back(empty.zqIsArchived(), shared->sDidFixEmptyEntries());
    });
    firstPass();
    EXPECT_TRUE(empty.zqIsArchived());
    EXPECT_FALSE(edited.zqIsArchived());
    EXPECT_FALSE(dated.zqIsArchived());
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn, QStringLiteral("Moved 1 empty entries to trash.")).size(), 1);
    const std::optional<SettingsSchema> settings =
        zqGetRecord<SettingsSchema>(main.get(), QString::fromLatin1(SettingsSchema::singletonUid));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->sDidFixEmptyEntries());
    EXPECT_FALSE(main->hasChanges());
    // The moves and the flag that they are done reach the store in one save.
    const auto firstMoved = std::find_if(saved.begin(), saved.end(), [](const auto &s) { return s.first; });
    ASSERT_NE(firstMoved, saved.end());
    EXPECT_TRUE(firstMoved->second);

    // The next opening of the library (a first pass again) leaves a new empty entry alone.
    const DocumentSchema later = document(0, false);
    ASSERT_TRUE(main->save());
    ZqLogRecorder again;
    firstPass();
    EXPECT_FALSE(later.zqIsArchived());
    EXPECT_TRUE(again.messages(ZqLogLevel_userWarn, QStringLiteral("Moved ")).isEmpty());
    EXPECT_EQ(again.messages(ZqLogLevel_user, QStringLiteral("Library initial setup complete")).size(), 1);
}

// Matches another machine has edited since are left alone, and nothing is reported as moved.
TEST_F(SyncOperationTest, EmptyEntriesAllEditedSinceMoveNothingAndSayNothing)
{
    openManager();
    settingsOfTheLibrary();
    const DocumentSchema edited = document(3, false);
    ASSERT_TRUE(main->save());
    capture();

    ZqLogRecorder log;
    firstPass();
    EXPECT_FALSE(edited.zqIsArchived());
    EXPECT_TRUE(log.messages(ZqLogLevel_userWarn, QStringLiteral("Moved ")).isEmpty());
    const std::optional<SettingsSchema> settings =
        zqGetRecord<SettingsSchema>(main.get(), QString::fromLatin1(SettingsSchema::singletonUid));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->sDidFixEmptyEntries());
}

// A machine that holds only the defaults it made (the library's settings not delivered yet) cannot know
// whether the one-time clean-up ran: it neither runs it nor marks it done, and writes no settings.
TEST_F(SyncOperationTest, SettingsNotReadYetRunNoCleanUpAndWriteNothing)
{
    openManager();
    zqEnsureSettingsRecords(*main);
    const DocumentSchema titled = document(1, false);
    DocumentSchema(titled).setTitle(QStringLiteral("Lunch with Alex"));
    ASSERT_TRUE(main->save());
    capture();
    const int files = transactionFileCount();

    ZqLogRecorder log;
    firstPass();
    EXPECT_FALSE(titled.zqIsArchived());
    EXPECT_TRUE(log.messages(ZqLogLevel_userWarn, QStringLiteral("Moved ")).isEmpty());
    const SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    EXPECT_FALSE(settings.zqHoldsLibrarySettings());
    EXPECT_FALSE(settings.sDidFixEmptyEntries());
    capture();
    EXPECT_EQ(transactionFileCount(), files);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Library initial setup complete")).size(), 1);
}

} // namespace
