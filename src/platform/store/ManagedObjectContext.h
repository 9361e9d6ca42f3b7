// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectID.h"
#include "platform/store/ObjectsDidChangeEvent.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/ValueQuery.h"
#include "platform/store/ValueRowsAndCounts.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ManagedObjectContextPrivate;
class ModelDescription;
class SqliteStore;
class ZRUndoManager;

// A scratch pad of objects over a store. The root context (main queue, Qt main thread) writes into the
// SQLite store; private-queue child contexts write into their parent, to any depth. Each keeps an
// identity map (one object per record), the pending inserts, updates and deletes since its last save,
// and reports its changes in objectsDidChange when it processes them (the main context at the end of
// each event-loop turn, a private one at the end of each outermost block).
//
// Every call must be made on the context's queue: on the main thread for the main context, inside
// perform / performAndWait for a private one. Signals are emitted on that queue.
class ManagedObjectContext : public QObject
{
    Q_OBJECT

public:
    enum class ConcurrencyType { mainQueue, privateQueue };

    // errorOnConflict: a save writes whole changed keys; propertyObjectTrump: a child's save pushes only
    // the keys it changed, and they win key by key over the parent's values.
    enum class MergePolicy { errorOnConflict, propertyObjectTrump };

    // Hook run on every object the context (or a child made after the call) inserts, before it is
    // reported; the place to give it a uid and creation date.
    using InsertHook = std::function<void(ManagedObject &object)>;

    // The root context on the main thread, with an undo manager and the default merge policy.
    static std::unique_ptr<ManagedObjectContext> makeMainContext(std::shared_ptr<SqliteStore> store);

    ~ManagedObjectContext() override;

    // A private-queue child with its own serial queue, no undo manager and the property-object-trump
    // policy, sharing this context's insert hook and computed values. Callable from any thread. A child
    // must be destroyed before its parent.
    std::unique_ptr<ManagedObjectContext> makePrivateChild();

    ConcurrencyType concurrencyType() const;

    ManagedObjectContext *parentContext() const;

    // The context at the top of the parent chain: the one that writes into the store.
    ManagedObjectContext &rootContext();
    const ManagedObjectContext &rootContext() const;

    SqliteStore &store() const;

    const ModelDescription &model() const;

    MergePolicy mergePolicy() const;
    void setMergePolicy(MergePolicy policy);

    // Free-form values of the context; the library keeps its workspace under "workspace".
    QVariant userInfo(const QString &key) const;
    void setUserInfo(const QString &key, const QVariant &value);

    // nullptr for private contexts.
    ZRUndoManager *undoManager() const;

    void setInsertHook(InsertHook hook);

    // Reads computed keys in predicates, sorting and ManagedObject::value(); children inherit it.
    const PredicateEvaluator::ComputedValue &computedValue() const;
    void setComputedValue(PredicateEvaluator::ComputedValue computedValue);

    // While on, the changes this context saves reach its parent's notification as remote changes.
    void setRemoteChangeMode(bool remote);
    bool remoteChangeMode() const;

    // Runs the block on the context's queue and waits; synchronous from any thread and re-entrant, also
    // when a block hops to the main context and that calls back into this one.
    void performAndWait(const std::function<void()> &block);

    // Queues the block on the context's queue.
    void perform(std::function<void()> block);

    // Who calls, as the main queue tells the waiting saves of child contexts apart.
    using CallingChain = const void *;
    static CallingChain callingChain();
    // Main queue: merges now the saves of child contexts that wait for this context's queue, except those
    // of the chains listed (whose next work must wait for its turn), so that a save right after writes
    // them too: the saves workers ask for while the main thread is busy become one store transaction.
    // Answers how many it merged.
    int mergeWaitingChildSaves(const std::vector<CallingChain> &except);

    // A new object of the entity (a temporary id), with the model's defaults and the insert hook applied.
    // Throws StoreError(unknownEntity).
    ManagedObject *insertObject(const QString &entityName);
    // The same, with `preset` setting values before the insert hook runs: a hook leaves a value that
    // stands already (a record made with the uid another machine gave it takes no new one).
    ManagedObject *insertObject(const QString &entityName, const InsertHook &preset);

    // Marks the object deleted; it goes away with the next save (a new one at once from fetches).
    void deleteObject(ManagedObject *object);

    // The object with the id in this context, read from the ancestors' pending changes or the store when
    // not registered yet; nullptr when it exists nowhere (a temporary id of another branch, a deleted row).
    ManagedObject *existingObject(const ObjectID &id);

    // The object when it is registered in this context already, else nullptr.
    ManagedObject *registeredObject(const ObjectID &id) const;

    // Objects of the request as the current state has them: the store seen through the pending changes of
    // this context and its ancestors (new matching objects included, changed ones judged by their current
    // values, deleted ones left out), then sorted and limited. An object registered earlier is judged by
    // that state too, while it keeps its own values until refreshed; only the objects answered are
    // registered. Throws StoreError.
    QList<ManagedObject *> fetch(const FetchRequest &request);

    // The primary keys of the records fetch() would answer, in its order, without reading or registering
    // them; none when pending changes here or above (or an order SQL cannot give) take part in the answer,
    // and the objects must be fetched. For a caller that holds the objects already. Throws StoreError.
    std::optional<std::vector<std::int64_t>> fetchPrimaryKeys(const FetchRequest &request);
    // The same for narrowing objects of the request's entity held already: the keys of every record that
    // matches, unordered, some maybe twice, among them maybe keys of other entities' records.
    std::optional<std::vector<std::int64_t>> fetchMatchingKeys(const FetchRequest &request);
    // Which of the keys are of records fetch() would answer, in the order of their keys; none as above.
    std::optional<std::vector<std::int64_t>> fetchPrimaryKeysAmong(
        const FetchRequest &request,
        const std::vector<std::int64_t> &primaryKeys);

    // The number of objects fetch() would answer (its limit aside), registering none.
    std::int64_t count(const FetchRequest &request);

    // The records the request matches grouped by each property's value (texts and dates), and for each
    // predicate the number of the request entity's records matching it, all from the saved store (unsaved
    // changes are not seen) in one pass; a predicate reading a key computed in memory is judged on the
    // records read once. Throws StoreError.
    ValueRowsAndCounts fetchValueRowsCounting(const FetchRequest &request,
                                              const QStringList &properties,
                                              const QList<Predicate> &predicates);

    // Values from the saved store only (unsaved changes are not seen). Throws StoreError.
    QList<QHash<QString, StoreValue>> fetchValues(const FetchRequest &request, const ValueQuery &query) const;
    // As fetchValues(), each row as its values in the order of the query's properties (then the count).
    QList<QList<StoreValue>> fetchValueRows(const FetchRequest &request, const ValueQuery &query) const;

    bool hasChanges() const;

    // Reports the changes since the last report in objectsDidChange (nothing when there are none).
    void processPendingChanges();

    // Drops every object and pending change (and the undo actions); pointers to objects are invalid after.
    void reset();

    // Re-reads the object from the ancestors or the store, discarding its pending changes; reported as
    // refreshed.
    void refreshObject(ManagedObject *object);

    // Writes the pending changes into the parent (a child) or into the store in one transaction (the root).
    // On failure nothing is lost: the changes stay pending, false is answered and `error` tells why.
    bool save(QString *error = nullptr);
    // A child's save that then runs `then` on the parent's queue in the same visit, right after its
    // changes are in the parent (also when it had none), for bookkeeping that must see them there: like
    // the merge it may run ahead of its turn (mergeWaitingChildSaves). What `then` throws fails the save
    // like a failed merge. On the root, `then` runs after the save, and what it throws reaches the caller.
    bool saveThenOnParent(const std::function<void()> &then, QString *error = nullptr);

    // How many fetches from the store this context has run, for callers that must not fetch.
    int storeFetchCount() const;

    // For ManagedObject.
    StoreValue valueOf(const StoreRecord &record, const QString &key) const;
    void setValue(ManagedObject *object, const QString &key, const StoreValue &value, bool notifying);
    // The same for the attribute at `index` of the object's entity.
    void setValueAt(ManagedObject *object, int index, const StoreValue &value, bool notifying);

Q_SIGNALS:
    void objectsDidChange(const ObjectsDidChangeEvent &event);
    void didSave(const DidSaveEvent &event);
    // A notifying setter (or a merged save) changed a key of the object; then once more for each computed
    // key whose value derives from it (sorted), so views bound to computed values refresh.
    void objectValueChanged(ManagedObject *object, const QString &key);
    void didReset();

private:
    friend class ManagedObjectContextPrivate;

    ManagedObjectContext(std::shared_ptr<SqliteStore> store,
                         ManagedObjectContext *parent,
                         ConcurrencyType type);

    std::unique_ptr<ManagedObjectContextPrivate> d;
};
