#pragma once

#include "platform/store/ContextQueue.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectID.h"
#include "platform/store/ObjectsDidChangeEvent.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/SqliteStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class ObjectIDRegistry;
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

    ConcurrencyType concurrencyType() const
    {
        return m_queue.kind() == ContextQueue::Kind::main ? ConcurrencyType::mainQueue
                                                          : ConcurrencyType::privateQueue;
    }

    ManagedObjectContext *parentContext() const { return m_parent; }

    // The context at the top of the parent chain: the one that writes into the store.
    ManagedObjectContext &rootContext()
    {
        ManagedObjectContext *root = this;
        while (root->m_parent)
            root = root->m_parent;
        return *root;
    }

    const ManagedObjectContext &rootContext() const
    {
        return const_cast<ManagedObjectContext *>(this)->rootContext();
    }

    SqliteStore &store() const { return *m_store; }

    const ModelDescription &model() const { return m_store->model(); }

    MergePolicy mergePolicy() const { return m_mergePolicy; }

    void setMergePolicy(MergePolicy policy) { m_mergePolicy = policy; }

    // Free-form values of the context; the library keeps its workspace under "workspace".
    QVariant userInfo(const QString &key) const { return m_userInfo.value(key); }

    void setUserInfo(const QString &key, const QVariant &value) { m_userInfo.insert(key, value); }

    // nullptr for private contexts.
    ZRUndoManager *undoManager() const { return m_undoManager.get(); }

    void setInsertHook(InsertHook hook) { m_insertHook = std::move(hook); }

    // Reads computed keys in predicates, sorting and ManagedObject::value(); children inherit it.
    const PredicateEvaluator::ComputedValue &computedValue() const { return m_computedValue; }

    void setComputedValue(PredicateEvaluator::ComputedValue computedValue)
    {
        m_computedValue = std::move(computedValue);
    }

    // While on, the changes this context saves reach its parent's notification as remote changes.
    void setRemoteChangeMode(bool remote) { m_remoteChangeMode = remote; }

    bool remoteChangeMode() const { return m_remoteChangeMode; }

    // Runs the block on the context's queue and waits; synchronous from any thread and re-entrant, also
    // when a block hops to the main context and that calls back into this one.
    void performAndWait(const std::function<void()> &block);

    // Queues the block on the context's queue.
    void perform(std::function<void()> block);

    // A new object of the entity (a temporary id), with the model's defaults and the insert hook applied.
    // Throws StoreError(unknownEntity).
    ManagedObject *insertObject(const QString &entityName);

    // Marks the object deleted; it goes away with the next save (a new one at once from fetches).
    void deleteObject(ManagedObject *object);

    // The object with the id in this context, read from the ancestors' pending changes or the store when
    // not registered yet; nullptr when it exists nowhere (a temporary id of another branch, a deleted row).
    ManagedObject *existingObject(const ObjectID &id);

    // The object when it is registered in this context already, else nullptr.
    ManagedObject *registeredObject(const ObjectID &id) const;

    // Objects of the request, seeing the pending changes of this context and its ancestors (new matching
    // objects included, changed ones judged by their current values, deleted ones left out), then sorted
    // and limited. Throws StoreError.
    QList<ManagedObject *> fetch(const FetchRequest &request);

    // The number of objects fetch() would answer (its limit aside).
    std::int64_t count(const FetchRequest &request);

    // Values from the saved store only (unsaved changes are not seen). Throws StoreError.
    QList<QHash<QString, StoreValue>> fetchValues(const FetchRequest &request,
                                                  const SqliteStore::ValueQuery &query) const;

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

    // How many fetches from the store this context has run, for callers that must not fetch.
    int storeFetchCount() const { return m_storeFetchCount; }

    // For ManagedObject.
    StoreValue valueOf(const StoreRecord &record, const QString &key) const;
    void setValue(ManagedObject *object, const QString &key, const StoreValue &value, bool notifying);

Q_SIGNALS:
    void objectsDidChange(const ObjectsDidChangeEvent &event);
    void didSave(const DidSaveEvent &event);
    // A notifying setter changed a key of the object.
    void objectValueChanged(ManagedObject *object, const QString &key);
    void didReset();

private:
    struct Overlay {
        StoreRecord record;
        bool deleted = false;
    };

    using OverlayMap = std::unordered_map<ObjectID, Overlay>;

    struct InsertedObject {
        ObjectID id;
        StoreRecord record;
    };

    struct UpdatedObject {
        ObjectID id;
        std::vector<std::pair<int, StoreValue>> values;
    };

    struct PendingChanges {
        QList<ManagedObject *> inserted;
        QList<ManagedObject *> updated;
        QHash<ManagedObject *, QHash<QString, StoreValue>> oldValues;
        QList<ManagedObject *> refreshed;
        QList<DeletedObject> deleted;
    };

    ManagedObjectContext(std::shared_ptr<SqliteStore> store,
                         ManagedObjectContext *parent,
                         ContextQueue::Kind kind);

    ManagedObject *registerObject(const ObjectID &id, StoreRecord record);
    // Brings the objects into the identity map in one read of the ancestors and one of the store.
    void registerObjects(const std::vector<ObjectID> &ids);
    OverlayMap ancestorOverlays() const;
    void collectChanges(OverlayMap &into) const;
    std::vector<StoreRecord> fetchFromStore(const FetchRequest &request);
    // The objects of the request into `result`, or (without one) only their number, registering none.
    qsizetype answer(const FetchRequest &request, QList<ManagedObject *> *result);
    // Snapshots below the root, the rows as they are in the root.
    SqliteStore::LargeValues largeValues() const;
    bool matches(const FetchRequest &request, const StoreRecord &record) const;

    PendingChanges &pending() { return m_pending[m_mergingOrigin == ChangeOrigin::remote ? 1 : 0]; }

    void scheduleProcessing();
    void recordInserted(ManagedObject *object);
    void restoreDeleted(const ObjectID &id);
    void mergeChildChanges(const std::vector<InsertedObject> &inserted,
                           const std::vector<UpdatedObject> &updated,
                           const std::vector<ObjectID> &deleted,
                           ChangeOrigin origin);
    void saveToStore(DidSaveEvent &event);
    void saveToParent(DidSaveEvent &event);
    void clearSavedState();

    std::shared_ptr<SqliteStore> m_store;
    std::shared_ptr<ObjectIDRegistry> m_registry;
    ManagedObjectContext *m_parent;
    ContextQueue m_queue;
    MergePolicy m_mergePolicy = MergePolicy::errorOnConflict;
    QVariantHash m_userInfo;
    std::unique_ptr<ZRUndoManager> m_undoManager;
    InsertHook m_insertHook;
    PredicateEvaluator::ComputedValue m_computedValue;
    bool m_remoteChangeMode = false;

    std::unordered_map<ObjectID, std::unique_ptr<ManagedObject>> m_objects;
    std::vector<std::unique_ptr<ManagedObject>> m_removed; // deleted and saved: kept so events stay valid
    PendingChanges m_pending[2];                           // local, remote
    ChangeOrigin m_mergingOrigin = ChangeOrigin::local;
    bool m_processingScheduled = false;
    int m_blockDepth = 0;
    int m_storeFetchCount = 0;
};
