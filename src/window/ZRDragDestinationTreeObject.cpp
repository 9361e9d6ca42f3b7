// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRDragDestinationTreeObject.h"

#include "foundation/ZqPasteboardTypes.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "platform/store/ManagedObjectContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace
{

// The uids of the dragged documents when the envelope comes from the library; anything of another shape
// or from another library gives none.
QStringList draggedDocumentUids(const QMimeData &data, const QString &libraryUid)
{
    QStringList uids;
    if (!data.hasFormat(zqPasteboardType3))
        return uids;
    const QJsonDocument envelope = QJsonDocument::fromJson(data.data(zqPasteboardType3));
    if (!envelope.isObject())
        return uids;
    const QJsonObject object = envelope.object();
    const QJsonValue id = object.value(u"id"_s);
    // Without the isString test a missing id would read as an empty string and match a library
    // whose uid is empty.
    if (!id.isString() || id.toString() != libraryUid)
        return uids;
    const QJsonValue items = object.value(u"items"_s);
    if (!items.isArray())
        return uids;
    const QJsonArray list = items.toArray();
    // A first pass before any uid is collected: one item that is no object voids the whole drag,
    // while an object without a text id is merely skipped below. So [{"id":"a"},{}] gives "a", but
    // [{"id":"a"},5] gives nothing.
    for (const QJsonValue &item : list) {
        if (!item.isObject())
            return {};
    }
    for (const QJsonValue &item : list) {
        const QJsonValue documentId = item.toObject().value(u"id"_s);
        if (documentId.isString())
            uids.append(documentId.toString());
    }
    return uids;
}

} // namespace

bool ZRDocumentDrop::isLocked(const DocumentSchema &document) const
{
    return document.zqIsLocked(revisionSafety);
}

ZRDragOperation ZRDragDestinationTreeObject::acceptsDrop(const QMimeData &data, bool) const
{
    // Only the format is looked at here; whether the drag belongs to this library is decided in
    // performDrop, when the envelope is parsed.
    return data.hasFormat(zqPasteboardType3) ? ZRDragOperation::link : ZRDragOperation::none;
}

bool ZRDragDestinationTreeObject::performDrop(const QMimeData &data,
                                              ManagedObjectContext &moc,
                                              const std::optional<QString> &libraryUid,
                                              bool alternate)
{
    if (!libraryUid)
        return false;
    return applyToDocuments(moc, draggedDocumentUids(data, *libraryUid), alternate);
}

bool ZRDragDestinationTreeObject::applyToDocuments(ManagedObjectContext &moc,
                                                   const QStringList &uids,
                                                   bool alternate)
{
    if (uids.isEmpty())
        return false;
    ZRDocumentDrop drop;
    drop.alternate = alternate;
    // Read once before the loop, so that one drop treats all its documents by the same rule; an
    // unset mode counts as off.
    drop.revisionSafety = zqSharedSetting(moc, &SettingsSchema::sRevisionSafetyMode).value_or(0) != 0;
    bool applied = false;
    // The call waits for the block, so the captured references stay valid and `applied` is final
    // when it is returned.
    moc.performAndWait([&] {
        for (const QString &uid : uids) {
            if (std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(&moc, uid)) {
                applyToDocument(*document, drop);
                applied = true;
            }
        }
        // One save covers the whole drop, and none is made when no uid led to a document.
        if (applied)
            zqSaveAndHandleError(moc);
    });
    return applied;
}
