// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRLibraryDocumentEvents.h"

#include "foundation/ZqNotificationNames.h"
#include "model/BaseSchema.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectsDidChangeEvent.h"

#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The document of a post: under "uid", or under "object" where the application's notification actions
// post it.
QStringList uidsOf(const ZqNotification &notification, const QStringList &keys)
{
    // The keys are tried in order and the first one holding a string wins, so the result has at
    // most one uid. With the keys "uid" and "object", a post that has a string only under "object"
    // yields that one. An empty string still counts as found.
    for (const QString &key : keys) {
        const QVariant value = notification.userInfo.value(key);
        if (value.typeId() == QMetaType::QString)
            return {value.toString()};
    }
    return {};
}

// The import's session travels as {"date": group date, "sourceID": observed-folder record or absent}.
std::optional<ZRImportBatch> batchOf(const ZqNotification &notification)
{
    const QVariant session = notification.userInfo.value(u"session"_s);
    // No session is no error: the insertion is then announced without a batch.
    if (session.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap values = session.toMap();
    // A missing date gives an invalid QDateTime, not a missing batch.
    ZRImportBatch batch{values.value(u"date"_s).toDateTime(), std::nullopt};
    const QVariant sourceID = values.value(u"sourceID"_s);
    // Absent and null both leave sourceID unset, which stays distinct from an empty string.
    if (sourceID.isValid() && !sourceID.isNull())
        batch.sourceID = sourceID.toString();
    return batch;
}

const QString documentEntity = QString::fromLatin1(DocumentSchema::entityName);

// The documents the change moved to the trash or deleted: a changed trash or deletion flag that is now
// set, or a record gone from the store.
QStringList removedDocuments(const ObjectsDidChangeEvent &event)
{
    // Not deduplicated: a document listed in two change sets appears twice.
    QStringList uids;
    for (const ChangeSet &changes : event.changeSets) {
        for (const ObjectChange &change : changes.updated) {
            if (!change.object || change.object->entity().name() != documentEntity)
                continue;
            // Both the old values and the present flags are needed. Editing another field of a
            // trashed document changes neither flag, so it is not announced again; taking it out
            // of the trash changes "archived" but leaves both flags clear, so it is not announced
            // as removed.
            const bool flagChanged =
                change.oldValues.contains(u"deleted_"_s) || change.oldValues.contains(u"archived"_s);
            const BaseSchema record(change.object);
            if (flagChanged && (record.zqIsDeleted() || record.zqIsArchived()))
                uids.append(record.uid());
        }
        // Deleted records are identified by the entity name and uid the event carries, without
        // reading an object.
        for (const DeletedObject &deleted : changes.deleted) {
            if (deleted.entityName == documentEntity)
                uids.append(deleted.uid);
        }
    }
    return uids;
}

} // namespace

ZRLibraryDocumentEvents::ZRLibraryDocumentEvents(QObject *parent)
    : QObject(parent)
{
    const auto on = [this](const QString &name, std::function<void(const ZqNotification &)> emitFor) {
        // A post from another thread reaches the views later on the main thread; the poster never waits
        // for the main thread.
        m_notifications.addObserver(name, nullptr, [this, emitFor](const ZqNotification &notification) {
            // Compared with the thread this object lives on: a post from there is emitted within
            // the observer's call, without a trip through the event queue.
            if (QThread::currentThread() == thread())
                return emitFor(notification);
            // With this object as the context, Qt drops the queued call if the object is destroyed
            // first. The notification is captured by value because the poster may have moved on by
            // then.
            QMetaObject::invokeMethod(
                this,
                [emitFor, notification] { emitFor(notification); },
                Qt::QueuedConnection);
        });
    };
    on(zq_didImportItem, [this](const ZqNotification &notification) {
        const QStringList uids = uidsOf(notification, {u"docUID"_s});
        if (!uids.isEmpty())
            announceInserted({uids, batchOf(notification)});
    });
    // These three posts are passed on with an empty event, so a view learns that something changed
    // but not which documents.
    on(zq_shouldUpdateView, [this](const ZqNotification &) { announceChanged({}); });
    on(zq_shouldUpdateTree, [this](const ZqNotification &) { announceRecordsChanged({}); });
    on(zq_shouldUpdateBadge, [this](const ZqNotification &) { announceCountsChanged({}); });
    // Two keys, because the notification actions put the uid under "object"; a post with neither
    // asks for nothing.
    on(zq_shouldSelectDocumentByUID, [this](const ZqNotification &notification) {
        const QStringList uids = uidsOf(notification, {u"uid"_s, u"object"_s});
        if (!uids.isEmpty())
            requestSelection({uids, std::nullopt});
    });
}

ZRLibraryDocumentEvents::~ZRLibraryDocumentEvents() = default;

// Follows one context at a time: the old connection goes first, so a repeated call does not
// announce removals twice, and null just stops the following.
void ZRLibraryDocumentEvents::followContext(ManagedObjectContext *context)
{
    disconnect(m_contextChanges);
    if (!context)
        return;
    m_contextChanges = connect(context,
                               &ManagedObjectContext::objectsDidChange,
                               this,
                               [this](const ObjectsDidChangeEvent &event) {
                                   const QStringList uids = removedDocuments(event);
                                   // Most saves and edits remove nothing, and an empty event here
                                   // would tell the views of a removal without documents.
                                   if (!uids.isEmpty())
                                       announceRemoved({uids, std::nullopt});
                               });
}
