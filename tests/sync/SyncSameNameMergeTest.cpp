// SPDX-License-Identifier: AGPL-3.0-or-later
// Machines that make the same new category, contact and tag before they have seen each other's: after the
// files have gone round, every machine holds one record of each name with every document on it, the same
// one on all of them, however many machines joined the records at once.

#include "sync/SyncSameNameMerge.h"

#include "SyncLibraryMachine.h"
#include "create/ZqNewLibrary.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/SettingsSchema.h"
#include "model/TagsJson.h"
#include "support/ZqLogRecorder.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace
{

QString newRecord(LibraryMachine &machine, const char *entity, const QString &title)
{
    ManagedObject *object = machine.main().insertObject(QString::fromLatin1(entity));
    object->setValue(QStringLiteral("title"), title);
    return object->value(QStringLiteral("uid")).toText();
}

// What one machine made: a category, a contact and a tag of the shared names, and a document on them.
struct Made {
    QString document;
    QString shell; // a contact of a name another machine uses too, with an IBAN of its own
};

Made makeFuelRecords(LibraryMachine &machine, const QString &title, int number)
{
    const QString category = newRecord(machine, "CategorySchema", title);
    const QString contact = newRecord(machine, "ContactSchema", title);
    const QString tag = newRecord(machine, "TagSchema", title);
    ManagedObject *shell = machine.main().insertObject(QStringLiteral("ContactSchema"));
    shell->setValue(QStringLiteral("title"), QStringLiteral("Shell"));
    shell->setValue(QStringLiteral("iban"), QStringLiteral("DE8937040044053201300%1").arg(number));
    ManagedObject *document = machine.main().insertObject(QStringLiteral("DocumentSchema"));
    document->setValue(QStringLiteral("title"), QStringLiteral("Receipt %1").arg(number));
    document->setValue(QStringLiteral("category"), category);
    document->setValue(QStringLiteral("contact"), contact);
    document->setValue(QStringLiteral("tagsJson"), zqTagSetJson({{tag, true}}));
    machine.save();
    return {document->value(QStringLiteral("uid")).toText(), shell->value(QStringLiteral("uid")).toText()};
}

// The uids of the live records of the kind whose name is "fuel" in any case.
QStringList liveFuel(LibraryMachine &machine, const char *entity)
{
    QStringList uids;
    for (ManagedObject *object : zqFetch(machine.main(), QString::fromLatin1(entity), zqPredicateActive())) {
        if (zqSameNameKey(object->value(QStringLiteral("title")).toText()) == QLatin1String("fuel"))
            uids.append(object->value(QStringLiteral("uid")).toText());
    }
    return uids;
}

// When each category, contact and tag was made, as the machine holds it: what "older" is decided by.
std::map<QString, QDateTime> creationTimes(LibraryMachine &machine)
{
    std::map<QString, QDateTime> times;
    for (const char *kind : {"CategorySchema", "ContactSchema", "TagSchema"}) {
        for (ManagedObject *object : zqFetch(machine.main(), QString::fromLatin1(kind), std::nullopt))
            times[object->value(QStringLiteral("uid")).toText()] =
                object->value(QStringLiteral("dateCreated")).toDate();
    }
    return times;
}

// A machine with a new library of its own below the folder.
std::unique_ptr<LibraryMachine> openNewLibrary(const QTemporaryDir &root)
{
    const QString folder = root.filePath(QStringLiteral("a/Books.dorvane-kestrum"));
    EXPECT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("a"))));
    zqWriteNewLibrary(QUrl::fromLocalFile(folder), ZqNewLibraryChoices{QStringLiteral("EUR"), {}, {}});
    auto machine = std::make_unique<LibraryMachine>(folder);
    machine->open();
    return machine;
}

class SyncSameNameMergeTest : public ::testing::TestWithParam<int>
{
};

TEST_P(SyncSameNameMergeTest, RecordsOfOneNameMadeAtOnceEndAsOneWithEveryDocument)
{
    const int count = GetParam();
    QTemporaryDir root;
    const QString first = root.filePath(QStringLiteral("m0/Books.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("m0"))));
    zqWriteNewLibrary(QUrl::fromLocalFile(first), ZqNewLibraryChoices{QStringLiteral("EUR"), {}, {}});
    std::vector<std::unique_ptr<LibraryMachine>> machines;
    for (int number = 0; number < count; ++number) {
        const QString folder = root.filePath(QStringLiteral("m%1/Books.dorvane-kestrum").arg(number));
        if (number > 0) {
            ASSERT_TRUE(QDir().mkpath(folder));
            deliverFiles(first, folder);
        }
        machines.push_back(std::make_unique<LibraryMachine>(folder));
        machines.back()->open();
    }

    // Each makes the names before it has seen the others' (in other cases on some of them).
    const QStringList titles = {QStringLiteral("Fuel"), QStringLiteral("fuel"), QStringLiteral("FUEL")};
    std::vector<Made> made;
    for (int number = 0; number < count; ++number)
        made.push_back(makeFuelRecords(*machines[number], titles[number % titles.size()], number));

    // Every file reaches every machine before any of them reads: each joins the records itself, at once.
    for (int round = 0; round < 3; ++round) {
        for (const auto &from : machines) {
            for (const auto &to : machines)
                deliverFiles(from->folder, to->folder);
        }
        for (const auto &machine : machines)
            machine->sync();
    }

    const std::map<QString, QString> firstRecords = everyColumnOfEveryRecord(machines[0]->main());
    const char *const kinds[] = {"CategorySchema", "ContactSchema", "TagSchema"};
    std::map<QString, QString> kept; // kind to the one live record of the name
    for (const char *kind : kinds) {
        const QStringList live = liveFuel(*machines[0], kind);
        ASSERT_EQ(live.size(), 1) << kind;
        kept[QString::fromLatin1(kind)] = live.front();
    }
    for (const auto &machine : machines) {
        SCOPED_TRACE(machine->folder.toStdString());
        for (const char *kind : kinds)
            EXPECT_EQ(liveFuel(*machine, kind), QStringList{kept[QString::fromLatin1(kind)]}) << kind;
        for (const Made &one : made) {
            const std::optional<DocumentSchema> document =
                zqGetRecord<DocumentSchema>(&machine->main(), one.document);
            ASSERT_TRUE(document.has_value());
            EXPECT_FALSE(document->zqIsArchived());
            EXPECT_EQ(document->category(), kept[QStringLiteral("CategorySchema")]);
            EXPECT_EQ(document->contact(), kept[QStringLiteral("ContactSchema")]);
            EXPECT_EQ(zqTagSetFromJson(document->tagsJson()),
                      (ZqTagSet{{kept[QStringLiteral("TagSchema")], true}}));
            // Contacts of one name that say they are different companies stay apart.
            EXPECT_TRUE(zqGetRecord<ContactSchema>(&machine->main(), one.shell).has_value());
        }
        EXPECT_EQ(creationTimes(*machine), creationTimes(*machines[0]));
        expectEveryColumnEqual(firstRecords, machine->main());
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, SyncSameNameMergeTest, ::testing::Values(2, 3));

// A machine that files a document under its own record before it has seen another machine join that
// record into an older one: the document reaches the older record too, on both machines.
TEST(SyncSameNameLateTest, ADocumentFiledUnderAJoinedRecordMovesToTheOlderOne)
{
    QTemporaryDir root;
    const QString first = root.filePath(QStringLiteral("a/Books.dorvane-kestrum"));
    const QString second = root.filePath(QStringLiteral("b/Books.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("a"))));
    zqWriteNewLibrary(QUrl::fromLocalFile(first), ZqNewLibraryChoices{QStringLiteral("EUR"), {}, {}});
    ASSERT_TRUE(QDir().mkpath(second));
    deliverFiles(first, second);
    LibraryMachine a(first);
    LibraryMachine b(second);
    a.open();
    b.open();
    const Made madeOnA = makeFuelRecords(a, QStringLiteral("Fuel"), 0);
    const Made madeOnB = makeFuelRecords(b, QStringLiteral("Fuel"), 1);
    deliverFiles(first, second);
    deliverFiles(second, first);

    // The machine whose category is the older one joins; the other files one more document under its own
    // records meanwhile, the category among them now deleted on the first.
    const auto categoryOf = [](LibraryMachine &machine, const Made &made) {
        const QString uid = zqGetRecord<DocumentSchema>(&machine.main(), made.document)->category();
        return std::pair(zqGetRecord<CategorySchema>(&machine.main(), uid)->dateCreated(), uid);
    };
    const auto [createdOnA, categoryOnA] = categoryOf(a, madeOnA);
    const auto [createdOnB, categoryOnB] = categoryOf(b, madeOnB);
    const bool aIsOlder = zqIsOlderRecord(createdOnA, categoryOnA, createdOnB, categoryOnB);
    LibraryMachine &joiner = aIsOlder ? a : b;
    LibraryMachine &filer = aIsOlder ? b : a;
    joiner.sync();
    const DocumentSchema own =
        *zqGetRecord<DocumentSchema>(&filer.main(), (aIsOlder ? madeOnB : madeOnA).document);
    ManagedObject *late = filer.main().insertObject(QStringLiteral("DocumentSchema"));
    late->setValue(QStringLiteral("title"), QStringLiteral("Filed late"));
    late->setValue(QStringLiteral("category"), own.category());
    late->setValue(QStringLiteral("contact"), own.contact());
    late->setValue(QStringLiteral("tagsJson"), own.tagsJson());
    filer.save();
    const QString lateUid = late->value(QStringLiteral("uid")).toText();
    for (int round = 0; round < 2; ++round) {
        deliverFiles(first, second);
        deliverFiles(second, first);
        filer.sync();
        joiner.sync();
    }

    for (LibraryMachine *machine : {&a, &b}) {
        SCOPED_TRACE(machine->folder.toStdString());
        const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(&machine->main(), lateUid);
        ASSERT_TRUE(document.has_value());
        for (const char *kind : {"CategorySchema", "ContactSchema", "TagSchema"})
            ASSERT_EQ(liveFuel(*machine, kind).size(), 1) << kind;
        EXPECT_EQ(liveFuel(*machine, "CategorySchema"), QStringList{aIsOlder ? categoryOnA : categoryOnB});
        EXPECT_EQ(document->category(), liveFuel(*machine, "CategorySchema").front());
        EXPECT_EQ(document->contact(), liveFuel(*machine, "ContactSchema").front());
        EXPECT_EQ(zqTagSetFromJson(document->tagsJson()),
                  (ZqTagSet{{liveFuel(*machine, "TagSchema").front(), true}}));
    }
    EXPECT_EQ(everyColumnOfEveryRecord(a.main()), everyColumnOfEveryRecord(b.main()));
}

// The join on one machine's records: the oldest takes the others' documents, contacts and the values it
// lacks; a contact with another IBAN, and a record a locked document names, stay; a document naming a
// record deleted by an earlier join moves to the live one.
TEST(SyncSameNameJoinTest, TheOldestTakesWhatTheOthersHeldExceptWhatMustStay)
{
    QTemporaryDir root;
    const std::unique_ptr<LibraryMachine> machine = openNewLibrary(root);
    ManagedObjectContext &main = machine->main();
    const QDateTime noon = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    // Made minutes apart: given after the save, whose capture dates them by its transaction.
    std::vector<std::pair<ManagedObject *, int>> made;
    const auto record = [&](const char *entity, const QString &title, int minutes) {
        ManagedObject *object = main.insertObject(QString::fromLatin1(entity));
        object->setValue(QStringLiteral("title"), title);
        made.emplace_back(object, minutes);
        return object;
    };
    const auto document = [&](const QString &key, ManagedObject *named) {
        ManagedObject *object = main.insertObject(QStringLiteral("DocumentSchema"));
        object->setValue(QStringLiteral("title"), QStringLiteral("Receipt"));
        object->setValue(key, named->value(QStringLiteral("uid")));
        return object;
    };
    const auto uidOf = [](ManagedObject *object) { return object->value(QStringLiteral("uid")).toText(); };

    ManagedObject *oldest = record("ContactSchema", QStringLiteral("Aral"), 0);
    ManagedObject *newer = record("ContactSchema", QStringLiteral("ARAL"), 5);
    newer->setValue(QStringLiteral("email"), QStringLiteral("info@aral.example"));
    newer->setValue(QStringLiteral("iban"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    ManagedObject *otherCompany = record("ContactSchema", QStringLiteral("aral"), 9);
    otherCompany->setValue(QStringLiteral("iban"), QStringLiteral("DE02120300000000202051"));
    ManagedObject *onNewer = document(QStringLiteral("contact"), newer);
    ManagedObject *onOther = document(QStringLiteral("contact"), otherCompany);

    ManagedObject *category = record("CategorySchema", QStringLiteral("Fuel"), 3);
    ManagedObject *lockedCategory = record("CategorySchema", QStringLiteral("Fuel"), 7);
    ManagedObject *joinedEarlier = record("CategorySchema", QStringLiteral("Fuel"), 8);
    ManagedObject *locked = document(QStringLiteral("category"), lockedCategory);
    locked->setValue(QStringLiteral("confirmed"), true);
    ManagedObject *late = document(QStringLiteral("category"), joinedEarlier);
    machine->save();
    for (const auto &[object, minutes] : made)
        object->setPrimitiveValue(QStringLiteral("dateCreated"), noon.addSecs(60 * minutes));
    SettingsSchema::zqSingleton(main).setSRevisionSafetyMode(1);
    joinedEarlier->setValue(QStringLiteral("deleted_"), true);
    machine->save();

    ZqLogRecorder log;
    const SameNameMergeCounts counts = zqMergeSameNameRecords(main);
    EXPECT_EQ(
        log.messages(ZqLogLevel_user,
                     QStringLiteral("Sync: 2 contacts named \u201cAral\u201d, made on different computers at "
                                    "once, are one contact now (documents moved to it: 1)."))
            .size(),
        1)
        << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(counts.joined, 1);
    EXPECT_EQ(counts.moved, 2);
    EXPECT_EQ(onNewer->value(QStringLiteral("contact")).toText(), uidOf(oldest));
    EXPECT_EQ(oldest->value(QStringLiteral("email")).toText(), QStringLiteral("info@aral.example"));
    EXPECT_TRUE(BaseSchema(newer).zqIsDeleted());
    EXPECT_EQ(onOther->value(QStringLiteral("contact")).toText(), uidOf(otherCompany));
    EXPECT_FALSE(BaseSchema(otherCompany).zqIsDeleted());
    EXPECT_EQ(locked->value(QStringLiteral("category")).toText(), uidOf(lockedCategory));
    EXPECT_FALSE(BaseSchema(lockedCategory).zqIsDeleted());
    EXPECT_EQ(late->value(QStringLiteral("category")).toText(), uidOf(category));
    EXPECT_FALSE(BaseSchema(category).zqIsDeleted());
}

// After a read pass, only the kinds the pass changed are joined: a kind whose records, or the records naming
// them, changed; and the records deleted by an earlier join are looked for only when records naming them
// changed (a document filed late under one).
TEST(SyncSameNameJoinTest, APassJoinsOnlyWhatTheKindsItChangedCanHaveMadeJoinable)
{
    struct Case {
        std::optional<std::set<QString>> changedKinds;
        qint64 joined;
        qint64 moved;
    } const cases[] = {
        {std::nullopt, 1, 2},
        {std::set<QString>{QStringLiteral("TagSchema")}, 0, 0},
        {std::set<QString>{QStringLiteral("CategorySchema")}, 1, 1},
        {std::set<QString>{QStringLiteral("DocumentSchema")}, 1, 2},
        {std::set<QString>{QStringLiteral("ContactSchema")}, 1, 2},
    };

    for (const Case &test : cases) {
        SCOPED_TRACE(
            test.changedKinds
                ? QStringList(test.changedKinds->begin(), test.changedKinds->end()).join(u',').toStdString()
                : std::string("every kind"));
        QTemporaryDir root;
        const std::unique_ptr<LibraryMachine> machine = openNewLibrary(root);
        ManagedObjectContext &main = machine->main();
        const QDateTime noon = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
        std::vector<ManagedObject *> categories;
        std::vector<ManagedObject *> documents;
        for (int number = 0; number < 3; ++number) {
            ManagedObject *category = main.insertObject(QStringLiteral("CategorySchema"));
            category->setValue(QStringLiteral("title"), QStringLiteral("Fuel"));
            categories.push_back(category);
            ManagedObject *document = main.insertObject(QStringLiteral("DocumentSchema"));
            document->setValue(QStringLiteral("category"), category->value(QStringLiteral("uid")));
            documents.push_back(document);
        }
        machine->save();
        for (int number = 0; number < 3; ++number)
            categories[number]->setPrimitiveValue(QStringLiteral("dateCreated"), noon.addSecs(60 * number));
        categories[2]->setValue(QStringLiteral("deleted_"), true); // joined earlier; documents[2] came late
        machine->save();

        const SameNameMergeCounts counts = zqMergeSameNameRecords(main, test.changedKinds);
        EXPECT_EQ(counts.joined, test.joined);
        EXPECT_EQ(counts.moved, test.moved);
        EXPECT_EQ(BaseSchema(categories[1]).zqIsDeleted(), test.joined == 1);
        EXPECT_EQ(documents[2]->value(QStringLiteral("category"))
                      == categories[0]->value(QStringLiteral("uid")),
                  test.moved == 2);
    }
}

// The rule every machine orders records by: the earlier whole second, then the smaller uid, and a record
// without a time last; names equal in case only are one name.
TEST(SyncSameNameRuleTest, OlderIsTheEarlierSecondThenTheSmallerUid)
{
    const QDateTime noon = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());

    struct Case {
        QDateTime created;
        QString uid;
        QDateTime otherCreated;
        QString otherUid;
        bool older;
    } const cases[] = {
        {noon, QStringLiteral("B"), noon.addSecs(1), QStringLiteral("A"), true},
        {noon.addMSecs(900), QStringLiteral("B"), noon.addMSecs(100), QStringLiteral("A"), false},
        {noon.addMSecs(100), QStringLiteral("A"), noon.addMSecs(900), QStringLiteral("B"), true},
        {noon, QStringLiteral("A"), QDateTime(), QStringLiteral("0"), true},
        {QDateTime(), QStringLiteral("A"), noon, QStringLiteral("B"), false},
    };

    for (const Case &one : cases) {
        EXPECT_EQ(zqIsOlderRecord(one.created, one.uid, one.otherCreated, one.otherUid), one.older)
            << one.uid.toStdString() << " " << one.created.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(zqIsOlderRecord(one.otherCreated, one.otherUid, one.created, one.uid), !one.older);
    }
    EXPECT_EQ(zqSameNameKey(QStringLiteral("FUEL")), zqSameNameKey(QStringLiteral("fuel")));
    EXPECT_EQ(zqSameNameKey(QStringLiteral("Cafe\u0301")), zqSameNameKey(QStringLiteral("Caf\u00e9")));
    EXPECT_NE(zqSameNameKey(QStringLiteral("Caf\u00e9")), zqSameNameKey(QStringLiteral("Cafe")));
    EXPECT_TRUE(zqSameNameKey(QString()).isEmpty());
}

} // namespace
