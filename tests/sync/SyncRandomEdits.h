// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDistributedPath.h"
#include "library/ZqStorage.h"
#include "model/AssetContent.h"
#include "model/BaseSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/ZqSyncManager.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>

// What the many-machine runs edit and compare: documents and tags, their titles, notes and stars, the
// documents' tax lines and files, and deletions. Main thread of the context.

// Every record of those kinds: uid -> its kind and edited values.
inline std::map<QString, QString> syncRecordSnapshot(ManagedObjectContext &main)
{
    std::map<QString, QString> records;
    for (const char *entity : {"DocumentSchema", "TagSchema"}) {
        const QList<ManagedObject *> objects =
            zqFetchRecordObjects(main, QString::fromLatin1(entity), std::nullopt, std::nullopt)
                .value_or(QList<ManagedObject *>());
        for (ManagedObject *object : objects) {
            QStringList values{QString::fromLatin1(entity)};
            for (const char *key : {"title", "notes", "deleted_"})
                values.append(object->value(QString::fromLatin1(key)).toVariant().toString());
            if (object->entity().name() == QLatin1String("DocumentSchema")) {
                const DocumentSchema document(object);
                values.append(object->value(QStringLiteral("star")).toVariant().toString());
                // The tax lines in rate order, whatever order their text keeps them in, and their sum.
                QStringList lines;
                for (const TaxDetail &line : document.zqTaxDetailsList())
                    lines.append(QString::number(line.percent()) + u'=' + line.amount().toString());
                lines.sort();
                values.append(lines.join(u','));
                values.append(object->value(QStringLiteral("tax")).toVariant().toString());
                values.append(document.zqAsset().value_or(QString()));
            }
            records[object->value(QStringLiteral("uid")).toText()] = values.join(u'|');
        }
    }
    return records;
}

// One text for a whole snapshot, equal for equal snapshots.
inline QString syncSnapshotDigest(const std::map<QString, QString> &records)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[uid, values] : records)
        hash.addData(QString(uid + u'=' + values + u'\n').toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// Stores bytes as the next asset file of the machine's client and answers its reference, as the library
// stores a document's file.
inline QString syncStoreAsset(ZqSyncManager &manager, ZqStorage &storage, const QByteArray &data)
{
    const QString client = manager.localClientId();
    for (;;) {
        const qint64 index = manager.takeNextAssetIndex();
        const std::optional<QString> path =
            zqDistributedRelativePath(QStringLiteral("assets"), client, index, storage.fileExtension());
        if (path && storage.writeExclusive(path->split(u'/'), data))
            return AssetContent::fromData(data,
                                          QStringLiteral("receipt.pdf"),
                                          QStringLiteral("application/pdf"))
                .assetUrl(client, index);
    }
}

// Stores a document's file and answers its reference; none in runs that make no files.
using SyncAssetStore = std::function<QString(const QByteArray &data)>;

// One random edit in the main context, unsaved: a new document or tag (its uid goes into `made`; some
// documents are made in a child context, as the import makes them), or a change of one of the `known`
// records (its title, notes, star, a tax line, its file added or replaced through `storeAsset`, or its
// deletion). `number` names the values.
inline void syncRandomEdit(ManagedObjectContext &main,
                           const QStringList &known,
                           QRandomGenerator &random,
                           qint64 number,
                           QSet<QString> &made,
                           const SyncAssetStore &storeAsset = {})
{
    const int kind = random.bounded(12);
    if (kind == 1) {
        // As the import makes a document: filled in in a private child and saved into the main context
        // twice, its values never set there.
        std::unique_ptr<ManagedObjectContext> child = main.makePrivateChild();
        child->performAndWait([&] {
            ManagedObject *object = child->insertObject(QStringLiteral("DocumentSchema"));
            object->setValue(QStringLiteral("title"), QStringLiteral("imported %1").arg(number));
            const bool first = child->save();
            object->setValue(QStringLiteral("notes"), QStringLiteral("read %1").arg(number));
            if (first && child->save())
                made.insert(object->value(QStringLiteral("uid")).toText());
        });
        return;
    }
    if (kind < 3 || known.isEmpty()) {
        ManagedObject *object =
            main.insertObject(kind == 0 ? QStringLiteral("TagSchema") : QStringLiteral("DocumentSchema"));
        object->setValue(QStringLiteral("title"), QStringLiteral("new %1").arg(number));
        made.insert(object->value(QStringLiteral("uid")).toText());
        return;
    }
    ManagedObject *object = zqGetRecordObjectIncludingDeleted(&main,
                                                              QString::fromLatin1(BaseSchema::entityName),
                                                              known.at(random.bounded(int(known.size()))));
    if (!object)
        return;
    const bool isDocument = object->entity().name() == QLatin1String("DocumentSchema");
    if (kind < 6) {
        object->setValue(QStringLiteral("title"), QStringLiteral("title %1").arg(number));
    } else if (kind < 8) {
        object->setValue(QStringLiteral("notes"), QStringLiteral("notes %1").arg(number));
    } else if (kind == 8 && isDocument) {
        object->setValue(QStringLiteral("star"), random.bounded(2) == 1);
    } else if (kind == 9 && isDocument) {
        // A line of one of three rates set, changed or (one time in four) removed.
        static constexpr std::array rates{0.0, 7.0, 19.0};
        DocumentSchema document(object);
        const double rate = rates.at(random.bounded(int(rates.size())));
        const std::optional<Decimal> amount =
            random.bounded(4) == 0
                ? std::nullopt
                : Decimal::fromString(QStringLiteral("%1.%2")
                                          .arg(number % 500)
                                          .arg(int(random.bounded(100)), 2, 10, QLatin1Char('0')));
        document.zqSetTaxDetailWithPercent(rate, amount);
        document.zqTaxUpdateSum();
    } else if (kind == 10 && isDocument && storeAsset) {
        DocumentSchema(object).setZqAsset(
            storeAsset(QByteArrayLiteral("%PDF-1.4 receipt ") + QByteArray::number(number)));
    } else {
        object->setValue(QStringLiteral("deleted_"), true);
    }
}
