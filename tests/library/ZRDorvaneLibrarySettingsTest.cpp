// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Checks when a library reads its shared and local settings records and when it reads them again.
// Before the library is ready it must neither answer from the shared record nor create one.
// Afterwards the snapshots are handed out as shared pointers, so the same pointer after a save
// means that nothing was read again.
TEST(ZRDorvaneLibrarySettingsTest, ExportTemplateFollowsTheSharedSettingsRecord)
{
    LibraryFixture fixture;
    fixture.holdStartup = true;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->moc() != nullptr; }, 5000));
    // Until the start-up pass ends nothing is read, so that no second settings record is made.
    EXPECT_EQ(library->exportFileNameTemplate(), std::nullopt);
    EXPECT_EQ(zqCount(*library->moc(), QStringLiteral("SettingsSchema"), std::nullopt), 0);

    // Takes the place of the held sync. The state is checked on the next line without waiting, so
    // the change to ready happens within this call.
    library->didFinishStartupSync();
    ASSERT_EQ(library->libraryState(), LibraryState::ready);
    EXPECT_EQ(zqCount(*library->moc(), QStringLiteral("SettingsSchema"), std::nullopt), 1);
    // The answer is now a value and no longer nullopt, because the record exists.
    EXPECT_EQ(library->exportFileNameTemplate(), QString());

    SettingsSchema::zqSingleton(*library->moc()).setSTemplateExport(QStringLiteral("stored-template"));
    library->moc()->save();
    EXPECT_EQ(library->exportFileNameTemplate(), QStringLiteral("stored-template"));
    library->close();
}

// The settings are read again only after a save that wrote one of their records: a batch of imports saves
// many times without touching them.
TEST(ZRDorvaneLibrarySettingsTest, SnapshotsAreReadAgainOnlyAfterASaveOfTheSettings)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    ManagedObjectContext &moc = *library->moc();
    // Keeping these pointers holds the old snapshots in memory. A new snapshot can't reuse their
    // address, so comparing pointers is reliable.
    const std::shared_ptr<const StoreRecord> shared = library->settingsShareSnapshot();
    const std::shared_ptr<const StoreRecord> local = library->settingsLocalSnapshot();
    ASSERT_TRUE(shared && local);

    // A save that touches neither settings record, so both snapshots must survive it.
    moc.insertObject(QStringLiteral("DocumentSchema"));
    ASSERT_TRUE(moc.save());
    EXPECT_EQ(library->settingsShareSnapshot(), shared);
    EXPECT_EQ(library->settingsLocalSnapshot(), local);

    // The stored value is inverted, so the save really changes the record whatever it held before.
    const bool exportPdf = LocalSchema::zqSingleton(moc).lExportPDF();
    LocalSchema::zqSingleton(moc).setLExportPDF(!exportPdf);
    ASSERT_TRUE(moc.save());
    ASSERT_NE(library->settingsLocalSnapshot(), local);
    EXPECT_EQ(library->settingsLocalSnapshot()->value(QStringLiteral("lExportPDF")).toBool(), !exportPdf);

    SettingsSchema::zqSingleton(moc).setSTemplateExport(QStringLiteral("after-a-document"));
    ASSERT_TRUE(moc.save());
    // Still compared with the pointer from the start, which shows that a save of the shared record
    // replaces its snapshot too.
    EXPECT_NE(library->settingsShareSnapshot(), shared);
    EXPECT_EQ(library->exportFileNameTemplate(), QStringLiteral("after-a-document"));
    library->close();
}

} // namespace
