// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "SyncMachine.h"
#include "create/migration/MigrateSettings.h"
#include "foundation/UrlExtensions.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryServices.h"
#include "model/SettingsSchema.h"
#include "sync/SyncStatusFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// One machine of a library folder, opened as the application opens a library: the whole start-up with
// the sync manager the application gives it. Each machine reaches its own copy of the folder, as a sync
// tool keeps one on every computer; deliver() is the sync tool.
struct LibraryMachine {
    QString folder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    QStringList alerts;

    explicit LibraryMachine(QString folderPath)
        : folder(std::move(folderPath))
    {
    }

    ~LibraryMachine() { close(); }

    // Opens the library and waits until its start-up has finished.
    void open()
    {
        ZRLibraryServices services;
        services.bundle =
            QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
        services.makeSyncEngine = [](ZRDorvaneLibrary &opened, bool forceRebuild) {
            return std::make_shared<ZqSyncManager>(opened.fileURL(),
                                                   opened.storage(),
                                                   forceRebuild,
                                                   &opened.duplicatesCache());
        };
        services.askToConfirm = [](const QString &, const QString &) { return true; };
        services.showErrorAlert = [this](const QString &message) { alerts.append(message); };
        services.migrateSettings = &zqMigrateLibrarySettings;
        library = std::make_shared<ZRDorvaneLibrary>(services);
        const QUrl url = QUrl::fromLocalFile(folder);
        library->setFileURL(url);
        library->read(url, QStringLiteral("de.quellard.dorvane.library"));
        ASSERT_TRUE(spinUntil([&] { return library->libraryState() == LibraryState::ready; }));
        ASSERT_TRUE(spinUntil([&] { return !manager().isSyncPassQueued(); }));
    }

    void close()
    {
        if (!library)
            return;
        manager().waitUntilWritten();
        library->close();
        library.reset();
    }

    ZqSyncManager &manager() const { return *dynamic_cast<ZqSyncManager *>(library->syncEngine().get()); }

    ManagedObjectContext &main() const { return *library->moc(); }

    void save()
    {
        main().processPendingChanges();
        ASSERT_TRUE(main().save());
        manager().waitUntilWritten();
    }

    void sync()
    {
        manager().triggerSyncImmediate(QStringLiteral("Test"));
        ASSERT_TRUE(spinUntil([&] { return !manager().isSyncPassQueued(); }));
        manager().waitUntilWritten();
    }
};

// The sync tool: copies every file of the library folder `from` that `to` lacks (the library's own
// transactions and files; the info file once, for a folder that has none yet).
inline void deliverFiles(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // A file being written is a hidden temporary until it is whole and renamed into place (a pass that
        // a delivery started may be writing one now): the sync tool takes the file once it is there.
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(u'.') && name.endsWith(QLatin1String(".tmp")))
            continue;
        const QString relative = QDir(from).relativeFilePath(path);
        const QString target = QDir(to).filePath(relative);
        if (QFileInfo::exists(target))
            continue;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        ASSERT_TRUE(QFile::copy(path, target)) << relative.toStdString();
    }
}

// Every stored value of every record the machine holds, by uid, as one text per record; the machine's own
// bookkeeping (sync versions and history, the times it saw a change) left out, dates by their day, which
// is what a change carries of them.
inline std::map<QString, QString> everyColumnOfEveryRecord(ManagedObjectContext &main)
{
    static const QSet<QString> bookkeeping = {QStringLiteral("syncTime_"),
                                              QStringLiteral("syncHistory_"),
                                              QStringLiteral("dateCreated"),
                                              QStringLiteral("dateUpdated")};
    std::map<QString, QString> records;
    const QList<ManagedObject *> objects =
        zqFetchRecordObjects(main, QString::fromLatin1(BaseSchema::entityName), std::nullopt, std::nullopt)
            .value_or(QList<ManagedObject *>());
    for (ManagedObject *object : objects) {
        QStringList values{object->entity().name()};
        for (const AttributeDescription &attribute : object->entity().attributes()) {
            if (bookkeeping.contains(attribute.name))
                continue;
            const StoreValue value = object->value(attribute.name);
            const QString text = value.kind() == StoreValue::Kind::date
                                     ? value.toDate().toUTC().date().toString(Qt::ISODate)
                                     : value.description();
            values.append(attribute.name + u'=' + text);
        }
        records[object->value(QStringLiteral("uid")).toText()] = values.join(u'|');
    }
    return records;
}

// Every column of every record of `machine` equals `expected` (everyColumnOfEveryRecord of another
// machine), record by record.
inline void expectEveryColumnEqual(const std::map<QString, QString> &expected, ManagedObjectContext &machine)
{
    const std::map<QString, QString> records = everyColumnOfEveryRecord(machine);
    EXPECT_EQ(records.size(), expected.size());
    for (const auto &[uid, values] : expected) {
        const auto found = records.find(uid);
        ASSERT_NE(found, records.end()) << uid.toStdString();
        EXPECT_EQ(found->second.toStdString(), values.toStdString()) << uid.toStdString();
    }
}

// The shared settings as the machine holds them, key by key.
inline std::map<QString, QString> sharedSettingsOf(ManagedObjectContext &main)
{
    std::map<QString, QString> values;
    const SettingsSchema settings = SettingsSchema::zqSingleton(main);
    for (const AttributeDescription &attribute : settings.object()->entity().attributes()) {
        if (attribute.name.startsWith(u's') && attribute.name != QLatin1String("syncTime_")
            && attribute.name != QLatin1String("syncHistory_"))
            values[attribute.name] = settings.object()->value(attribute.name).description();
    }
    return values;
}

// Copies the per-machine folder of one place of the library to another's, as a copied home carries it;
// the writer lock stays behind (a lock of a process of the other computer).
inline void copyMachineFolder(const QString &workspaceId,
                              const QString &fromLibrary,
                              const QString &toLibrary)
{
    const QString from = zqFolderPath(localStorageUrl(workspaceId, QUrl::fromLocalFile(fromLibrary)));
    const QString to = zqFolderPath(localStorageUrl(workspaceId, QUrl::fromLocalFile(toLibrary)));
    ASSERT_TRUE(QDir().mkpath(to));
    QDirIterator files(from, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QFileInfo(path).fileName();
        if (QUrl::fromLocalFile(path) == localWriterLockUrl(QUrl::fromLocalFile(from)))
            continue;
        QFile::remove(QDir(to).filePath(name));
        ASSERT_TRUE(QFile::copy(path, QDir(to).filePath(name))) << name.toStdString();
    }
}
