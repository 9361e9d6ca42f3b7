// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/CoreDataContext.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "platform/store/SqliteStore.h"

using namespace Qt::StringLiterals;

// Every context of a library stands on the one store of its root context, so "the coordinator" of a
// context is always there; what can be missing is a usable store, once the library's closing removed it.

namespace
{

// A store that is still in use and has a file: the only kind a save may go to.
bool hasValidStore(const ManagedObjectContext &context)
{
    const SqliteStore &store = context.store();
    return !store.isRemoved() && !store.path().isEmpty();
}

const QString noValidStores = u"CoreData: Cannot save - persistent store coordinator has no valid stores"_s;
const QString storesRemoved = u"CoreData: Stores removed between check and save - aborting"_s;

// The guarded save's steps after the store check, on the context's queue. `failure` starts the message
// of a failed save.
bool saveChecked(ManagedObjectContext &context, const QString &failure)
{
    if (!context.hasChanges())
        return true;
    if (context.store().isRemoved()) {
        zqLogWarning(storesRemoved);
        return false;
    }
    QString error;
    if (!context.save(&error)) {
        zqLogWarning(failure + error);
        return false;
    }
    return true;
}

// The guarded save on the context's queue: nothing runs without a usable store; then the block, if any,
// and the save of whatever changed. `failure` starts the message of a failed save.
bool guardedSave(ManagedObjectContext &context, const std::function<void()> &block, const QString &failure)
{
    bool saved = true;
    context.performAndWait([&] {
        if (!hasValidStore(context)) {
            zqLogWarning(noValidStores);
            saved = false;
            return;
        }
        if (block)
            block();
        saved = saveChecked(context, failure);
    });
    return saved;
}

// Runs the fetch on the context's queue; a failure is logged with the operation's message and answered
// as an empty list.
QList<ManagedObject *> fetchLogging(ManagedObjectContext &context,
                                    const FetchRequest &request,
                                    const QString &failure)
{
    QList<ManagedObject *> result;
    context.performAndWait([&] {
        try {
            result = context.fetch(request);
        } catch (const std::exception &error) {
            zqLogWarning(failure + zqDescribe(error));
        }
    });
    return result;
}

} // namespace

std::unique_ptr<ManagedObjectContext> zqMakePrivateContext(ManagedObjectContext &context)
{
    // makePrivateChild() gives exactly the settings every background task needs: private queue, this
    // context as parent, no undo manager, the property-object-trump policy.
    return context.makePrivateChild();
}

QList<ManagedObject *> zqFetchRequest(ManagedObjectContext &context, const FetchRequest &request)
{
    return fetchLogging(context, request, u"CoreData Error during zqFetchRequest: "_s);
}

QList<ManagedObject *> zqFetch(ManagedObjectContext &context,
                               const QString &entityName,
                               const std::function<void(FetchRequest &)> &setupBlock)
{
    FetchRequest request;
    request.entityName = entityName;
    if (setupBlock)
        setupBlock(request); // on the calling thread, before the switch to the context's queue
    return fetchLogging(context, request, u"CoreData Error during fetch(setupBlock): "_s);
}

QList<ManagedObject *> zqFetch(ManagedObjectContext &context,
                               const QString &entityName,
                               const std::optional<Predicate> &predicate)
{
    FetchRequest request;
    request.entityName = entityName;
    request.predicate = predicate;
    return fetchLogging(context, request, u"CoreData Error during zqFetch(predicate): "_s);
}

std::int64_t zqCount(ManagedObjectContext &context,
                     const QString &entityName,
                     const std::optional<Predicate> &predicate)
{
    FetchRequest request;
    request.entityName = entityName;
    request.predicate = predicate;
    request.includesSubentities = false;
    std::int64_t count = 0;
    context.performAndWait([&] {
        try {
            count = context.count(request);
        } catch (const std::exception &error) {
            zqLogWarning(u"CoreData Error during zqCount: "_s + zqDescribe(error));
        }
    });
    return count;
}

bool zqSaveAndHandleError(ManagedObjectContext &context)
{
    return guardedSave(context, {}, u"CoreData: Failed to zqSaveAndHandleError: "_s);
}

bool zqPerformAndWaitAndSave(ManagedObjectContext &context, const std::function<void()> &block)
{
    return guardedSave(context, block, u"CoreData: Failed to zqPerformAndWaitAndSave: "_s);
}

void zqSaveToParent(ManagedObjectContext &context)
{
    ManagedObjectContext *parent = context.parentContext();
    context.performAndWait([&] {
        if (!parent) {
            zqLogWarning(
                u"CoreData: Cannot save - parent context or persistent store coordinator not available"_s);
            return;
        }
        if (!hasValidStore(*parent)) {
            zqLogWarning(noValidStores);
            return;
        }
        if (!context.hasChanges())
            return;
        if (parent->store().isRemoved()) {
            zqLogWarning(storesRemoved);
            return;
        }
        QString error;
        if (!context.save(&error))
            zqLogWarning(u"CoreData: Failed to save private context: "_s + error);
    });
    // The parent is saved whatever the child managed: it may hold changes of its own or of other children.
    if (!parent)
        return;
    parent->performAndWait([&] {
        if (parent->store().isRemoved()) {
            zqLogWarning(u"CoreData: Cannot save parent - persistent store coordinator not available"_s);
            return;
        }
        if (!parent->hasChanges())
            return;
        QString error;
        if (!parent->save(&error))
            zqLogWarning(u"CoreData: Failed to save parent context: "_s + error);
    });
}

void zqResetAndWait(ManagedObjectContext &context)
{
    context.performAndWait([&] { context.reset(); });
}
