// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/RecordCacheInvalidation.h"

#include "model/AppWorkspace.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/TagSchema.h"
#include "model/TitleCache.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

namespace
{

const QString installedKey = u"recordCacheInvalidation"_s;

enum class CachedKind { none, tag, contact, category };

CachedKind kindOf(const QString &entityName)
{
    if (entityName == QLatin1String(TagSchema::entityName))
        return CachedKind::tag;
    if (entityName == QLatin1String(ContactSchema::entityName))
        return CachedKind::contact;
    if (entityName == QLatin1String(CategorySchema::entityName))
        return CachedKind::category;
    return CachedKind::none;
}

bool keyMakesStale(CachedKind kind, const QString &key)
{
    if (key == u"title" || key == u"uid" || key == u"deleted_")
        return true;
    // Tag titles are looked up among archived tags too, but an archived tag is dropped all the same so the
    // next lookup reads its state afresh.
    return kind == CachedKind::tag && key == u"archived";
}

// The root's workspace, read without the warning zqWorkspace() gives: a stack without one simply has no
// tag cache to keep.
std::shared_ptr<AppWorkspace> workspaceOf(const ManagedObjectContext &root)
{
    const QVariant value = root.userInfo(u"workspace"_s);
    if (!value.canConvert<std::shared_ptr<AppWorkspace>>())
        return nullptr;
    return value.value<std::shared_ptr<AppWorkspace>>();
}

void forget(const ManagedObjectContext &root, CachedKind kind, const QString &uid)
{
    if (uid.isEmpty())
        return;
    switch (kind) {
    case CachedKind::tag:
        if (const std::shared_ptr<AppWorkspace> workspace = workspaceOf(root))
            workspace->forgetTagUid(uid);
        break;
    case CachedKind::contact:
        TitleCache::shared().invalidate(TitleCache::Kind::contact, uid);
        break;
    case CachedKind::category:
        TitleCache::shared().invalidate(TitleCache::Kind::category, uid);
        break;
    case CachedKind::none:
        break;
    }
}

QString textOf(const StoreValue &value)
{
    return value.kind() == StoreValue::Kind::text ? value.toText() : QString();
}

} // namespace

void zqInstallRecordCacheInvalidation(ManagedObjectContext &rootContext)
{
    if (rootContext.userInfo(installedKey).toBool())
        return;
    rootContext.setUserInfo(installedKey, true);
    TitleCache::shared().invalidateAll();
    ManagedObjectContext *root = &rootContext;

    // The value signal comes at the moment of the change, so nothing can resolve a title to the changed
    // record in between.
    QObject::connect(
        root,
        &ManagedObjectContext::objectValueChanged,
        root,
        [root](ManagedObject *object, const QString &key) {
            const CachedKind kind = kindOf(object->entity().name());
            if (kind == CachedKind::none || !keyMakesStale(kind, key))
                return;
            forget(*root, kind, textOf(object->value(u"uid"_s)));
        },
        Qt::DirectConnection);

    // The change report adds what the value signal cannot tell: the uid a record had before its uid
    // changed, and records removed from the store.
    QObject::connect(
        root,
        &ManagedObjectContext::objectsDidChange,
        root,
        [root](const ObjectsDidChangeEvent &event) {
            for (const ChangeSet &changes : event.changeSets) {
                for (const ObjectChange &change : changes.updated) {
                    const auto oldUid = change.oldValues.constFind(u"uid"_s);
                    if (oldUid != change.oldValues.constEnd())
                        forget(*root, kindOf(change.object->entity().name()), textOf(*oldUid));
                }
                for (const DeletedObject &deleted : changes.deleted)
                    forget(*root, kindOf(deleted.entityName), deleted.uid);
            }
        },
        Qt::DirectConnection);
}
