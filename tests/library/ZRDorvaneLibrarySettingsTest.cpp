// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

TEST(ZRDorvaneLibrarySettingsTest, ExportTemplateFollowsTheSharedSettingsRecord)
{
    LibraryFixture fixture;
    fixture.holdStartup = true;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->moc() != nullptr; }, 5000));
    // Until the start-up pass ends nothing is read, so that no second settings record is made.
    EXPECT_EQ(library->exportFileNameTemplate(), std::nullopt);
    EXPECT_EQ(zqCount(*library->moc(), QStringLiteral("SettingsSchema"), std::nullopt), 0);

    library->didFinishStartupSync();
    ASSERT_EQ(library->libraryState(), LibraryState::ready);
    EXPECT_EQ(zqCount(*library->moc(), QStringLiteral("SettingsSchema"), std::nullopt), 1);
    EXPECT_EQ(library->exportFileNameTemplate(), QString());

    SettingsSchema::zqSingleton(*library->moc()).setSTemplateExport(QStringLiteral("stored-template"));
    library->moc()->save();
    EXPECT_EQ(library->exportFileNameTemplate(), QStringLiteral("stored-template"));
    library->close();
}

} // namespace
