// SPDX-License-Identifier: AGPL-3.0-or-later
// Two machines of one library, each with its own store, edit the same records at the same time and
// exchange their transaction files as a sync tool would; once every file has reached both, the two
// stores must hold the same values. DK_SYNC_PROPERTY_SEEDS sets the number of seeds (a long run by hand).

#include "foundation/ZqJSONString.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncInitialTransaction.h"
#include "sync/SyncValueHelpers.h"
#include "sync/ZqSyncManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Runs complete sync rounds between separate libraries in a temporary folder, without a network. A
// Machine bundles storage, store, main context and manager: save() turns edits into transaction
// files, copyTransactions() carries them across, and read() applies them on the other side. The
// library folder must hold its info.json before open() is called, and files must be copied before
// read() can see them. The tests then compare the record values reached on each machine.
struct Machine {
    QString folder;
    QUrl libraryUrl;
    std::shared_ptr<ZqStorageSystem> storage;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
    std::unique_ptr<ZqSyncManager> manager;

    Machine(const QString &root, const QString &name)
        : folder(root + u'/' + name)
        , libraryUrl(QUrl::fromLocalFile(folder + QStringLiteral("/Library.dorvane")))
        , storage(std::make_shared<ZqStorageSystem>(libraryUrl))
    {
        // Creates the machine's folder as well, which the store's cache.sqlite below needs.
        QDir().mkpath(libraryUrl.toLocalFile());
        store = std::make_shared<SqliteStore>(folder + QStringLiteral("/cache.sqlite"),
                                              ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        // Nothing in these tests sets a uid, yet every record is looked up by one, so the defaults
        // must be installed before the first insert.
        BaseSchema::installInsertDefaults(*main);
    }

    // The manager is attached to the main context and the context works on the store, so they are
    // let go in that order; store and storage follow with the members.
    ~Machine()
    {
        manager.reset();
        main.reset();
    }

    // Kept apart from the constructor so that a test can put info.json into the library folder
    // first.
    void open()
    {
        manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false);
        manager->attach(*main);
    }

    // The local edits become this machine's next transaction file.
    void save()
    {
        main->processPendingChanges();
        // The caller copies the transactions folder right after save(), so the writing has to be
        // finished by then.
        manager->waitUntilWritten();
        ASSERT_TRUE(main->save());
    }

    // One sync operation's read: a new private context, saved into the main one.
    void read()
    {
        std::unique_ptr<ManagedObjectContext> pass = main->makePrivateChild();
        // Set before anything is applied, so that the whole pass runs as a remote change.
        pass->setRemoteChangeMode(true);
        manager->applyRemoteChanges(*pass);
        // Saving the private context only hands its changes to the main one; the save of the main
        // context below brings them into the store.
        pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
        main->processPendingChanges();
        ASSERT_TRUE(main->save());
        manager->waitUntilWritten();
    }

    QList<ManagedObject *> records(const char *entity)
    {
        // A failed fetch looks like an empty list, which snapshot() would show as missing records.
        return zqFetchRecordObjects(*main, QString::fromLatin1(entity), std::nullopt, std::nullopt)
            .value_or(QList<ManagedObject *>());
    }

    // Every record's synchronised values, by uid, in a comparable form.
    std::map<QString, QString> snapshot()
    {
        // Sorted by uid, so the order in which a machine fetches its records plays no part in the
        // comparison.
        std::map<QString, QString> values;
        for (const char *entity : {"TagSchema", "DocumentSchema"}) {
            for (ManagedObject *object : records(entity)) {
                QString text = QString::fromLatin1(entity);
                for (const char *key : {"title", "notes", "deleted_"})
                    text += u'|' + object->value(QString::fromLatin1(key)).description();
                if (QLatin1String(entity) == QLatin1String("DocumentSchema")) {
                    text += u'|' + object->value(QStringLiteral("gross")).description();
                    // The tags are compared decoded rather than as stored text, so key order or
                    // spacing cannot make two equal sets differ. A tag u1 that is on adds "|tag
                    // u1+".
                    const StoreValue tags = object->value(QStringLiteral("tagsJson"));
                    for (const auto &[tag, on] : decodeJSONObjectString(tags.kind() == StoreValue::Kind::text
                                                                            ? std::optional(tags.toText())
                                                                            : std::nullopt))
                        text += QStringLiteral("|tag ") + tag + (on ? u'+' : u'-');
                    // The order of the details counts too, since they are appended as listed: 19
                    // percent with 1.25 adds "|tax 19=1.25".
                    for (const TaxDetail &detail : DocumentSchema(object).zqTaxDetailsList())
                        text += QStringLiteral("|tax %1=%2")
                                    .arg(detail.percent())
                                    .arg(detail.amount().toString());
                }
                values[object->value(QStringLiteral("uid")).toText()] = text;
            }
        }
        return values;
    }
};

// The sync tool: every file of one folder's "transactions" that the other lacks is copied over.
void copyTransactions(const Machine &from, const Machine &to)
{
    const QString source = from.libraryUrl.toLocalFile() + QStringLiteral("/transactions");
    const QString target = to.libraryUrl.toLocalFile() + QStringLiteral("/transactions");
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Keeps the part of the path below "transactions", with its leading slash, so a file lands
        // in the same client and number folder on the other side.
        const QString copy = target + path.mid(source.size());
        // Only the path is compared: a file already there is never overwritten, and repeated calls
        // copy just what is new.
        if (QFile::exists(copy))
            continue;
        // QFile::copy does not create folders, and a new client or number folder may still be
        // missing in the target.
        QDir().mkpath(QFileInfo(copy).absolutePath());
        ASSERT_TRUE(QFile::copy(path, copy));
    }
}

// One random local edit.
void edit(Machine &machine, QRandomGenerator &random, const QStringList &words)
{
    const QString word = words[random.bounded(words.size())];
    const QList<ManagedObject *> tags = machine.records("TagSchema");
    const QList<ManagedObject *> documents = machine.records("DocumentSchema");
    // Few records, so that the two machines often change the same key at the same time.
    const int action = random.bounded(8);
    // Without tags this insert happens whatever the action, and the next branch does the same for
    // documents. Both lists are therefore filled when a record is picked from them below. With
    // three tags present, action 0 falls through to the switch and ends in its default.
    if ((action == 0 && tags.size() < 3) || tags.isEmpty()) {
        machine.main->insertObject(QStringLiteral("TagSchema"))->setValue(QStringLiteral("title"), word);
        return;
    }
    if ((action == 1 && documents.size() < 3) || documents.isEmpty()) {
        machine.main->insertObject(QStringLiteral("DocumentSchema"))->setValue(QStringLiteral("title"), word);
        return;
    }
    ManagedObject *tag = tags[random.bounded(tags.size())];
    ManagedObject *document = documents[random.bounded(documents.size())];
    switch (action) {
    case 2:
        tag->setValue(QStringLiteral("title"), word);
        break;
    case 3:
        document->setValue(QStringLiteral("notes"), word);
        break;
    case 4:
        // Hundredths as a whole number with exponent -2: 12345 becomes 123.45.
        document->setValue(QStringLiteral("gross"), *Decimal::fromParts(random.bounded(100000), -2));
        break;
    case 5: {
        const StoreValue held = document->value(QStringLiteral("tagsJson"));
        SyncTagSet set = decodeJSONObjectString(
            held.kind() == StoreValue::Kind::text ? std::optional(held.toText()) : std::nullopt);
        const QString uid = tag->value(QStringLiteral("uid")).toText();
        // Toggles the tag: a uid in the set has count 1, so the flag passed is false and the key
        // is removed; an unknown uid is switched on.
        setFlags({uid}, !set.count(uid), set);
        ZqJsonValue::Object json;
        for (const auto &[key, on] : set)
            json.emplace(key, ZqJsonValue(on));
        document->setValue(QStringLiteral("tagsJson"), zqJSONString(ZqJsonValue(std::move(json)), false));
        break;
    }
    case 6: {
        // Just two rates, so that both machines often touch the same tax detail.
        const double rate = random.bounded(2) ? 19 : 7;
        // In one of three cases no amount is passed for the rate.
        DocumentSchema(document).zqSetTaxDetailWithPercent(
            rate,
            random.bounded(3) ? std::optional(*Decimal::fromParts(random.bounded(1000), -2)) : std::nullopt);
        break;
    }
    // Reached by action 7, and by 0 or 1 once three tags or documents exist. The record is only
    // flagged as deleted and stays in the store, so later edits can still hit it where the fetch
    // returns it.
    default:
        (random.bounded(2) ? tag : document)->setValue(QStringLiteral("deleted_"), true);
        break;
    }
}

} // namespace

TEST(SyncTwoStoreTest, ConcurrentEditsEndIdenticalOnBothMachines)
{
    // A value that is no number reads as 0. No seed then runs, and the conflict count at the end
    // fails, as 0 is not greater than 0. With the default of 12, more than 6 conflict warnings are
    // needed.
    const int seeds = qEnvironmentVariableIsSet("DK_SYNC_PROPERTY_SEEDS")
                          ? qEnvironmentVariableIntValue("DK_SYNC_PROPERTY_SEEDS")
                          : 12;
    const QStringList words = {QStringLiteral("Travel"),
                               QStringLiteral("Food"),
                               QStringLiteral("Rent"),
                               QStringLiteral("Fuel"),
                               QStringLiteral("Books")};
    // Declared outside the loop, so it gathers the warnings of all seeds for the check at the end.
    ZqLogRecorder log;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        // Declared before the machines and so destroyed after them: the folder goes only when both
        // stores are closed.
        QTemporaryDir root;
        Machine a(root.path(), QStringLiteral("a"));
        Machine b(root.path(), QStringLiteral("b"));
        SyncInfoFile info;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        // The hash of the temporary path sets the id apart from that of other runs with the same
        // seed.
        info.workspaceId = QStringLiteral("WS%1").arg(seed) + QString::number(qHash(root.path()));
        info.workspaceType = QStringLiteral("dorvane2");
        a.storage->writeInfoFile(info);
        // Both libraries need the same info file to count as one workspace, and it has to be there
        // before open().
        ASSERT_TRUE(QFile::copy(a.libraryUrl.toLocalFile() + QStringLiteral("/info.json"),
                                b.libraryUrl.toLocalFile() + QStringLiteral("/info.json")));
        a.open();
        b.open();

        QRandomGenerator random(static_cast<quint32>(seed));
        for (int round = 0; round < 8; ++round) {
            // Both machines edit and save before anything is copied, which is what makes the edits
            // of a round concurrent.
            for (Machine *machine : {&a, &b}) {
                const int edits = 1 + random.bounded(6);
                for (int i = 0; i < edits; ++i)
                    edit(*machine, random, words);
                machine->save();
            }
            // Not every round reaches the other machine at once.
            if (random.bounded(3)) {
                copyTransactions(a, b);
                copyTransactions(b, a);
                a.read();
                b.read();
            }
        }
        // The first pass delivers whatever the skipped rounds held back; the second carries over
        // anything a machine wrote while reading in the first.
        for (int settle = 0; settle < 2; ++settle) {
            copyTransactions(a, b);
            copyTransactions(b, a);
            a.read();
            b.read();
        }
        const std::map<QString, QString> left = a.snapshot();
        const std::map<QString, QString> right = b.snapshot();
        // Two empty snapshots would be equal and prove nothing.
        EXPECT_FALSE(left.empty());
        for (const auto &[uid, values] : left) {
            // The loop shows that every record of a is on b with equal values; the equal sizes
            // below rule out extra records on b.
            const auto other = right.find(uid);
            ASSERT_NE(other, right.end()) << uid.toStdString();
            EXPECT_EQ(values.toStdString(), other->second.toStdString()) << uid.toStdString();
        }
        EXPECT_EQ(left.size(), right.size());
        EXPECT_TRUE(a.manager->status().pendingChanges.empty());
        EXPECT_TRUE(b.manager->status().pendingChanges.empty());
    }
    // The runs did meet equal versions of one key on both machines, the case the client order settles.
    EXPECT_GT(log.messages(ZqLogLevel_warning, QStringLiteral("Conflict detected for ")).size(), seeds / 2);
}

// A record's links travel under "linksJson" in a change and under "links" in the complete record a copied
// library's first transaction holds; both read back into the attribute on the other machine.
TEST(SyncTwoStoreTest, LinksOfContactsAndDocumentsReachTheOtherMachine)
{
    QTemporaryDir root;
    Machine a(root.path(), QStringLiteral("a"));
    Machine b(root.path(), QStringLiteral("b"));
    // Never receives a's transaction file, only the complete records written by hand below, so
    // each machine covers one of the two forms.
    Machine copy(root.path(), QStringLiteral("copy"));
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = QStringLiteral("WS") + QString::number(qHash(root.path()));
    info.workspaceType = QStringLiteral("dorvane2");
    // The checksum of the info file goes into the first transaction of the copied library further
    // down.
    const QString infoChecksum = a.storage->writeInfoFile(info);
    for (const Machine *other : {&b, &copy})
        ASSERT_TRUE(QFile::copy(a.libraryUrl.toLocalFile() + QStringLiteral("/info.json"),
                                other->libraryUrl.toLocalFile() + QStringLiteral("/info.json")));
    a.open();
    b.open();
    copy.open();

    std::map<QString, QByteArray> links;
    ZqJsonValue::Array records;
    for (const char *entity : {"ContactSchema", "DocumentSchema"}) {
        ManagedObject *object = a.main->insertObject(QString::fromLatin1(entity));
        // The bytes end in the entity's name, so links that reached the wrong record would show.
        const QByteArray bytes = QByteArray(R"({"web":"https://example.org/)") + entity + "\"}";
        object->setValue(QStringLiteral("linksJson"), bytes);
        object->setValue(QStringLiteral("title"), QString::fromLatin1(entity));
        links[object->value(QStringLiteral("uid")).toText()] = bytes;
        // Taken after links and title are set, as the record is a picture of the object at this
        // moment.
        records.push_back(*(QLatin1String(entity) == QLatin1String("ContactSchema")
                                ? ContactSchema(object).toJsonRecord()
                                : DocumentSchema(object).toJsonRecord()));
    }
    a.save();
    copyTransactions(a, b);
    b.read();
    // As a copied library starts: one client's first file with every record whole.
    const std::optional<QStringList> first = copy.storage->transactionFilePath(zqNewUID(), 0);
    ASSERT_TRUE(first);
    copy.storage->write(*first, transactionInitalChanges(records, infoChecksum));
    copy.read();

    for (Machine *other : {&b, &copy}) {
        SCOPED_TRACE(other->folder.toStdString());
        for (const auto &[uid, bytes] : links) {
            // Looked up through the base entity, so one call serves contacts and documents alike.
            ManagedObject *object =
                zqGetRecordObjectIncludingDeleted(other->main.get(),
                                                  QString::fromLatin1(BaseSchema::entityName),
                                                  uid);
            ASSERT_NE(object, nullptr) << uid.toStdString();
            // Compared as raw bytes: links that were merely equivalent JSON would not pass.
            EXPECT_EQ(object->value(QStringLiteral("linksJson")), StoreValue(bytes)) << uid.toStdString();
        }
    }
}
