// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <map>

// What the many-machine runs edit and compare: documents and tags, their titles, notes and stars, and
// deletions. Main thread of the context.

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
            if (object->entity().name() == QLatin1String("DocumentSchema"))
                values.append(object->value(QStringLiteral("star")).toVariant().toString());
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

// One random edit in the main context, unsaved: a new document or tag (its uid goes into `made`), or a
// change of one of the `known` records (its title, notes, star, or its deletion). `number` names the
// values.
inline void syncRandomEdit(ManagedObjectContext &main,
                           const QStringList &known,
                           QRandomGenerator &random,
                           qint64 number,
                           QSet<QString> &made)
{
    const int kind = random.bounded(10);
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
    if (kind < 6)
        object->setValue(QStringLiteral("title"), QStringLiteral("title %1").arg(number));
    else if (kind < 8)
        object->setValue(QStringLiteral("notes"), QStringLiteral("notes %1").arg(number));
    else if (kind < 9 && object->entity().name() == QLatin1String("DocumentSchema"))
        object->setValue(QStringLiteral("star"), random.bounded(2) == 1);
    else
        object->setValue(QStringLiteral("deleted_"), true);
}
