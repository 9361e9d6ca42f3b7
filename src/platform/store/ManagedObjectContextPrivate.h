// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ContextQueue.h"
#include "platform/store/IdentityMapPrivate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class ObjectIDRegistry;

// The insides of a context: its identity map, pending changes and queue, and the work behind its calls.
class ManagedObjectContextPrivate
{
public:
    ManagedObjectContextPrivate(ManagedObjectContext *context,
                                std::shared_ptr<SqliteStore> store,
                                ManagedObjectContext *parent,
                                ContextQueue::Kind kind);

    // What the contexts above make of a record. Only the root's records are whole (they follow their
    // rows); an update below it over no change above holds its changed values alone, onRow, until the
    // stored row is put under them.
    struct Overlay {
        StoreRecord record; // empty while onRow
        bool deleted = false;
        bool onRow = false;
        std::vector<std::pair<int, StoreValue>> changes; // by attribute, while onRow
    };

    using OverlayMap = std::unordered_map<ObjectID, Overlay>;

    struct InsertedObject {
        ObjectID id;
        StoreRecord record;
    };

    // The value a key of an updated object had before its first change since the last notification;
    // an object's old values are linked in the order its keys first changed.
    struct OldValue {
        static constexpr std::uint32_t none = ~std::uint32_t{0};

        int attribute;
        std::uint32_t next; // the object's next old value, or none
        StoreValue value;
    };

    struct PendingUpdate {
        ManagedObject *object;
        std::uint32_t first; // its old values
        std::uint32_t last;
    };

    struct PendingChanges {
        QList<ManagedObject *> inserted;
        std::vector<PendingUpdate> updated; // in the order the objects first changed
        std::vector<OldValue> oldValues;
        // The updates of objects whose hint names their update among the other origin's changes.
        QHash<const ManagedObject *, std::uint32_t> displaced;
        QList<ManagedObject *> refreshed;
        QList<DeletedObject> deleted;

        // Whether the object's hint names its update here.
        bool hints(const ManagedObject *object) const
        {
            return object->m_pendingUpdate < updated.size()
                   && updated[object->m_pendingUpdate].object == object;
        }

        PendingUpdate *findUpdate(const ManagedObject *object);
    };

    const ModelDescription &model() const { return m_store->model(); }

    // A child's save into this context is a hop the main queue may run ahead of its turn.
    enum class Hop { block, childSave };
    void performAndWait(const std::function<void()> &block, Hop hop = Hop::block);
    void perform(std::function<void()> block);

    StoreValue valueOf(const StoreRecord &record, const QString &key) const;
    void setValue(ManagedObject *object, const QString &key, const StoreValue &value, bool notifying);
    // The same for the attribute at the index of the object's entity.
    void setValueAt(ManagedObject *object, int index, const StoreValue &value, bool notifying);

    ManagedObject *insertObject(const QString &entityName,
                                const ManagedObjectContext::InsertHook &preset = nullptr);
    void deleteObject(ManagedObject *object);
    ManagedObject *existingObject(const ObjectID &id);
    ManagedObject *registeredObject(const ObjectID &id) const;

    // The objects of the request into `result`, or (without one) only their number, registering none.
    qsizetype answer(const FetchRequest &request, QList<ManagedObject *> *result);
    // The store's answer when it alone decides (no pending change here or above), taken mostly from the
    // registered objects; false, with nothing answered, when a fetch of whole rows serves better.
    bool answerFromRegistered(const FetchRequest &request, QList<ManagedObject *> &result);
    // Whether the store's answer (filtered, sorted and limited in SQL) is the whole answer: no pending
    // change here or above (given as the ancestors' overlays) and no order SQL cannot give.
    bool storeAlone(const FetchRequest &request, const OverlayMap &overlays) const;
    // The store's keys for the request when it alone decides the answer, else none.
    enum class Keys { inOrder, matching, among };
    std::optional<std::vector<std::int64_t>> keysFromStore(const FetchRequest &request,
                                                           Keys keys,
                                                           const std::vector<std::int64_t> &among = {});
    std::int64_t count(const FetchRequest &request);

    bool hasChanges() const;
    bool hasChangedOfRequestedKind(const FetchRequest &request) const;
    void processPendingChanges();
    void reset();
    void refreshObject(ManagedObject *object);
    // `then` (may be null) runs on the parent's queue after the merge, in the same visit.
    bool save(QString *error, const std::function<void()> *then = nullptr);

    ManagedObject *registerObject(const ObjectID &id, StoreRecord record);
    // The object registered for the stored row, else a new one made of it (one look-up either way).
    ManagedObject *objectForRow(ObjectID id, StoreRecord &row);
    // Brings the objects into the identity map in one read of the ancestors and one of the store.
    void registerObjects(const std::vector<ObjectID> &ids);
    OverlayMap ancestorOverlays() const;
    void collectChanges(OverlayMap &into) const;
    // Lays the update over what the contexts above make of the record, key by key as a save merges it:
    // a record gone above stays gone.
    void overlayUpdate(OverlayMap &into, const ManagedObject &object) const;
    // Puts the stored rows under the overlays that wait for them, in one read of those not read since
    // the store last saved; one whose row is gone (deleted and saved, or an insert discarded above)
    // turns deleted.
    void putRowsUnder(const std::vector<std::pair<ObjectID, Overlay *>> &overlays);
    void putRowsUnderAll(OverlayMap &overlays);
    // Reads the rows of the keys that are not read since the store last saved.
    void readRowsUnder(std::vector<std::int64_t> primaryKeys);
    // The row read for the id, or nullptr when it has none.
    const StoreRecord *rowUnder(const ObjectID &id) const;
    // The state of this context's updated object over its row (nullptr: the row is gone), for objects
    // with no change above; kept until its changed values or the row differ.
    StoreRecord *stateOnRow(const ManagedObject *object);
    void composeOnRows(const std::vector<const ManagedObject *> &objects);
    // Snapshots below the root, the rows as they are in the root.
    SqliteStore::LargeValues largeValues() const;
    std::vector<StoreRecord> fetchFromStore(const FetchRequest &request);
    bool matches(const FetchRequest &request, const StoreRecord &record) const;

    int pendingIndex() const { return m_mergingOrigin == ChangeOrigin::remote ? 1 : 0; }

    PendingChanges &pending() { return m_pending[pendingIndex()]; }

    // Keeps the value the attribute had before, unless the object's pending update has one for it.
    void noteOldValue(ManagedObject *object, int attribute, const StoreValue &old);

    // Puts the object on the list of changed objects (once).
    void noteChanged(ManagedObject *object);
    // The objects with changes, in the order they were first changed since the last save.
    std::vector<ManagedObject *> changedObjects() const;

    void scheduleProcessing();
    void recordInserted(ManagedObject *object);
    void restoreDeleted(const ObjectID &id);
    // The changes a child saves: its inserted records (copies the merge takes), its updated objects (read
    // while it waits for the merge) and its deleted ids.
    void mergeChildChanges(std::vector<InsertedObject> &inserted,
                           const std::vector<const ManagedObject *> &updated,
                           const std::vector<ObjectID> &deleted,
                           ChangeOrigin origin);
    void saveToStore(DidSaveEvent &event);
    void saveToParent(DidSaveEvent &event, const std::function<void()> *then);
    void clearSavedState();

    ManagedObjectContext *q;
    std::shared_ptr<SqliteStore> m_store;
    std::shared_ptr<ObjectIDRegistry> m_registry;
    ManagedObjectContext *m_parent;
    ContextQueue m_queue;
    ManagedObjectContext::MergePolicy m_mergePolicy = ManagedObjectContext::MergePolicy::errorOnConflict;
    QVariantHash m_userInfo;
    std::unique_ptr<ZRUndoManager> m_undoManager;
    ManagedObjectContext::InsertHook m_insertHook;
    PredicateEvaluator::ComputedValue m_computedValue;
    // Taken by the two setters (on the context's queue) and by a child being made on another thread,
    // which copies both without waiting for this context's queue: a worker's context is made while the
    // main thread may be busy saving.
    mutable std::mutex m_inheritedLock;
    bool m_remoteChangeMode = false;

    IdentityMap m_objects;
    std::vector<std::unique_ptr<ManagedObject>> m_removed; // deleted and saved: kept so events stay valid
    // Every object changed since the last save (inserted, updated or deleted), so that saving and
    // asking for changes need not look at every registered object; one whose changes were discarded
    // since (refreshed) stays listed until the next save.
    std::vector<ManagedObject *> m_changed;
    // Whether m_changed holds anything, for a child on another thread: a child of a root that lists none
    // reads the store without waiting for the root's queue, which has nothing to lay over it.
    std::atomic<bool> m_listsChanges{false};
    // How many of m_changed are of each entity: a fetch of an entity none of them is of need not judge
    // them, so that many unsaved inserts of one kind do not slow every lookup of another.
    std::unordered_map<const EntityDescription *, qsizetype> m_changedPerEntity;
    PendingChanges m_pending[2]; // local, remote
    ChangeOrigin m_mergingOrigin = ChangeOrigin::local;
    bool m_processingScheduled = false;
    int m_blockDepth = 0;
    int m_storeFetchCount = 0;

    // The rows put under overlays (none: no such row), by primary key, read while the store had begun
    // so many saves: a context's fetches between two saves read each once. Likewise the states of its
    // own updated objects over their rows, until a save or refresh of theirs.
    struct RowsUnder {
        std::uint64_t saves = 0;
        std::unordered_map<std::int64_t, std::optional<StoreRecord>> rows;
        std::unordered_map<const ManagedObject *, std::optional<StoreRecord>> states;
    };

    RowsUnder m_rowsUnder;

    // A value as it was before a change that an undo action restores.
    struct UndoneValue {
        ObjectID id;
        int attribute;
        StoreValue value;
    };

    // While set, notifying value changes put their undo here instead of registering an action each.
    std::vector<UndoneValue> *m_undoBatch = nullptr;
    // Registers one undo action for the values, restoring them newest first, as an action per value
    // would; the batch is left empty.
    void registerUndo(std::vector<UndoneValue> &batch);
};
