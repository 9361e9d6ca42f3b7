// SPDX-License-Identifier: AGPL-3.0-or-later
// Machines whose sync tool delivers the library folder late: one opens the library while its copy holds
// only the info file and finishes its start-up on defaults. When the files arrive everywhere, every machine
// has the settings the library's creator made, the library's currency, and every document the user kept.

#include "SyncLibraryMachine.h"
#include "create/ZqNewLibrary.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Where the machine of the name keeps its copy of the library folder.
QString machineFolder(const QTemporaryDir &root, const char *machine)
{
    return root.filePath(QString::fromLatin1(machine) + QStringLiteral("/Books.dorvane-kestrum"));
}

// A new library with the currency EUR in the creator's folder ("a"); answers the folder.
QString newEuroLibrary(const QTemporaryDir &root)
{
    const QString folder = machineFolder(root, "a");
    EXPECT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("a"))));
    zqWriteNewLibrary(QUrl::fromLocalFile(folder), ZqNewLibraryChoices{QStringLiteral("EUR"), {}, {}});
    return folder;
}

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
    const QString creatorFolder = newEuroLibrary(root);
    const QString lateFolder = machineFolder(root, "c");
    const QString freshFolder = machineFolder(root, "b");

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

// The whole road: a library's creator, a machine that opens the library before its files arrive, and one
// whose home is a copy of the creator's (the same client id) and that reaches the creator's folder (a
// shared folder). All three edit, the sync tool delivers the files late and in turns, and in the end every
// column of every record is equal on the three machines and nothing is gone or in the trash that no user
// put there.
TEST(SyncLateDeliveryTest, ThreeMachinesOneEarlyOneWithACopiedHomeEndWithEqualRecords)
{
    QTemporaryDir root;
    const QString creatorFolder = newEuroLibrary(root);
    const QString earlyFolder = machineFolder(root, "c");
    const QString copyFolder = machineFolder(root, "d");
    const QString workspaceId =
        ZqStorageSystem(QUrl::fromLocalFile(creatorFolder)).decodeInfoFile().workspaceId;

    QStringList kept;
    {
        LibraryMachine creator(creatorFolder);
        creator.open();
        kept.append(addTitleOnlyDocument(creator, QStringLiteral("Lunch with Alex")));
        creator.main()
            .insertObject(QStringLiteral("TagSchema"))
            ->setValue(QStringLiteral("title"), QStringLiteral("Travel"));
        creator.save();
    }
    // The creator's home, copied to a second computer that reaches the same folder by a path of its own.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("d"))));
    ASSERT_TRUE(QFile::link(creatorFolder, copyFolder));
    copyMachineFolder(workspaceId, creatorFolder, copyFolder);

    LibraryMachine creator(creatorFolder);
    LibraryMachine copy(copyFolder);
    creator.open();
    copy.open();
    ASSERT_EQ(copy.manager().localClientId(), creator.manager().localClientId());
    ASSERT_TRUE(QDir().mkpath(earlyFolder));
    ASSERT_TRUE(QFile::copy(QDir(creatorFolder).filePath(QStringLiteral("info.json")),
                            QDir(earlyFolder).filePath(QStringLiteral("info.json"))));
    LibraryMachine early(earlyFolder);
    early.open();

    // Each edits before it has seen the others, and files its document under a new category of a name
    // the others make too.
    kept.append(addTitleOnlyDocument(creator, QStringLiteral("Taxi to the airport")));
    kept.append(addTitleOnlyDocument(copy, QStringLiteral("Hotel Bristol")));
    kept.append(addTitleOnlyDocument(early, QStringLiteral("Train ticket")));
    LibraryMachine *const machines[] = {&creator, &copy, &early};
    for (int made = 0; made < 3; ++made) {
        LibraryMachine &machine = *machines[made];
        ManagedObject *category = machine.main().insertObject(QStringLiteral("CategorySchema"));
        category->setValue(QStringLiteral("title"),
                           made == 1 ? QStringLiteral("travel") : QStringLiteral("Travel"));
        zqGetRecordObject(&machine.main(), QStringLiteral("DocumentSchema"), kept[made + 1])
            ->setValue(QStringLiteral("category"), category->value(QStringLiteral("uid")));
        machine.save();
    }
    ManagedObject *notes = zqGetRecordObject(&copy.main(), QStringLiteral("DocumentSchema"), kept[0]);
    ASSERT_NE(notes, nullptr);
    notes->setValue(QStringLiteral("notes"), QStringLiteral("with the receipt"));
    copy.save();

    // Delivered in turns, one direction at a time, with passes in between, then everything.
    for (int round = 0; round < 3; ++round) {
        copy.sync();
        deliverFiles(round % 2 == 0 ? creatorFolder : earlyFolder,
                     round % 2 == 0 ? earlyFolder : creatorFolder);
        early.sync();
        creator.sync();
    }
    for (int round = 0; round < 2; ++round) {
        deliverFiles(creatorFolder, earlyFolder);
        deliverFiles(earlyFolder, creatorFolder);
        for (LibraryMachine *machine : machines)
            machine->sync();
    }

    EXPECT_NE(copy.manager().localClientId(), creator.manager().localClientId());
    const std::map<QString, QString> first = everyColumnOfEveryRecord(creator.main());
    // One "Travel" category is left of the three, with the three documents.
    const QList<ManagedObject *> travel = zqFetch(creator.main(),
                                                  QStringLiteral("CategorySchema"),
                                                  Predicate::fromFormat(QStringLiteral("deleted_ <> TRUE")));
    ASSERT_EQ(travel.size(), 1);
    const QString category = travel.front()->value(QStringLiteral("uid")).toText();
    for (const QString &uid : kept.mid(1)) {
        for (LibraryMachine *machine : machines)
            EXPECT_EQ(zqGetRecord<DocumentSchema>(&machine->main(), uid)->category(), category);
    }
    for (const QString &uid : std::as_const(kept)) {
        EXPECT_TRUE(first.contains(uid)) << uid.toStdString() << " #" << kept.indexOf(uid);
        for (LibraryMachine *machine : machines)
            EXPECT_FALSE(isTrashed(*machine, uid))
                << uid.toStdString() << " #" << kept.indexOf(uid) << " on " << machine->folder.toStdString();
    }
    for (LibraryMachine *machine : {&copy, &early}) {
        SCOPED_TRACE(machine->folder.toStdString());
        expectEveryColumnEqual(first, machine->main());
        EXPECT_EQ(machine->library->currency(), QStringLiteral("EUR"));
    }
}

} // namespace
