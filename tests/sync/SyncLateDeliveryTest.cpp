// SPDX-License-Identifier: AGPL-3.0-or-later
// Machines whose sync tool delivers the library folder late: one opens the library while its copy holds
// only the info file and finishes its start-up on defaults. When the files arrive everywhere, every machine
// has the settings the library's creator made, the library's currency, and every document the user kept.

#include "SyncLibraryMachine.h"
#include "create/ZqNewLibrary.h"
#include "model/DocumentSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A document with a title alone: what the one-time clean-up of empty entries looks for.
QString addTitleOnlyDocument(LibraryMachine &machine, const QString &title)
{
    ManagedObject *object = machine.main().insertObject(QStringLiteral("DocumentSchema"));
    object->setValue(QStringLiteral("title"), title);
    machine.save();
    return object->value(QStringLiteral("uid")).toText();
}

bool isTrashed(LibraryMachine &machine, const QString &uid)
{
    const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(&machine.main(), uid);
    return !document || document->zqIsArchived();
}

TEST(SyncLateDeliveryTest, AMachineOpeningBeforeTheFilesArriveOverridesNoSettings)
{
    QTemporaryDir root;
    const QString creatorFolder = root.filePath(QStringLiteral("a/Books.dorvane-kestrum"));
    const QString lateFolder = root.filePath(QStringLiteral("c/Books.dorvane-kestrum"));
    const QString freshFolder = root.filePath(QStringLiteral("b/Books.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("a"))));
    zqWriteNewLibrary(QUrl::fromLocalFile(creatorFolder), ZqNewLibraryChoices{QStringLiteral("EUR"), {}, {}});

    LibraryMachine creator(creatorFolder);
    creator.open();
    const QString kept = addTitleOnlyDocument(creator, QStringLiteral("Lunch with Alex"));
    const std::map<QString, QString> settings = sharedSettingsOf(creator.main());
    ASSERT_EQ(settings.at(QStringLiteral("sShowTitle")), StoreValue(true).description());
    ASSERT_EQ(creator.library->currency(), QStringLiteral("EUR"));

    // The sync tool delivers the info file first; the machine opens the library on it alone.
    ASSERT_TRUE(QDir().mkpath(lateFolder));
    ASSERT_TRUE(QFile::copy(QDir(creatorFolder).filePath(QStringLiteral("info.json")),
                            QDir(lateFolder).filePath(QStringLiteral("info.json"))));
    LibraryMachine late(lateFolder);
    late.open();
    late.sync();

    // Then everything, both ways.
    deliverFiles(creatorFolder, lateFolder);
    deliverFiles(lateFolder, creatorFolder);
    late.sync();
    creator.sync();
    // The settings arrived during the session: the library's currency with them, without a restart.
    EXPECT_EQ(late.library->currency(), QStringLiteral("EUR"));

    // A third machine builds its database afresh from every file.
    ASSERT_TRUE(QDir().mkpath(freshFolder));
    deliverFiles(creatorFolder, freshFolder);
    LibraryMachine fresh(freshFolder);
    fresh.open();
    for (int round = 0; round < 2; ++round) {
        for (LibraryMachine *machine : {&creator, &late, &fresh}) {
            for (const QString &folder : {creatorFolder, lateFolder, freshFolder})
                deliverFiles(machine->folder, folder);
        }
        for (LibraryMachine *machine : {&creator, &late, &fresh})
            machine->sync();
    }

    for (LibraryMachine *machine : {&creator, &late, &fresh}) {
        SCOPED_TRACE(machine->folder.toStdString());
        const std::map<QString, QString> held = sharedSettingsOf(machine->main());
        for (const auto &[key, value] : settings) {
            if (key != QLatin1String("sDidFixEmptyEntries")) {
                EXPECT_EQ(held.at(key).toStdString(), value.toStdString()) << key.toStdString();
            }
        }
        EXPECT_EQ(held.at(QStringLiteral("sDidFixEmptyEntries")), StoreValue(true).description());
        EXPECT_FALSE(isTrashed(*machine, kept));
        EXPECT_EQ(machine->library->currency(), QStringLiteral("EUR"));
    }
}

} // namespace
