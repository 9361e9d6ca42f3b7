// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObjectContext.h"

#include "foundation/ZRUndoManager.h"
#include "foundation/ZqLogger.h"
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/ObjectIDRegistryPrivate.h"
#include "platform/store/SortComparator.h"
#include "platform/store/StoreError.h"

#include <QMetaMethod>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <unordered_set>

// Keeps a tree of contexts over one store: the root reads and saves the store, a child sees its
// ancestors' unsaved changes over the stored rows and saves into its parent. The public methods
// mostly hand on to the private class. A notifying edit marks its object, lists it through
// noteChanged() and notes the old value; processPendingChanges() later turns these notes into one
// event. Fetches lay changes over rows before they judge and sort. A save that worked ends in
// clearSavedState(), which empties the list of changes.
std::unique_ptr<ManagedObjectContext> ManagedObjectContext::makeMainContext(
    std::shared_ptr<SqliteStore> store)
{
    std::unique_ptr<ManagedObjectContext> context(
        new ManagedObjectContext(std::move(store), nullptr, ConcurrencyType::mainQueue));
    context->d->m_registry = std::make_shared<ObjectIDRegistry>();
    context->d->m_undoManager = std::make_unique<ZRUndoManager>();
    return context;
}

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<SqliteStore> store,
                                           ManagedObjectContext *parent,
                                           ConcurrencyType type)
    : d(std::make_unique<ManagedObjectContextPrivate>(
        this,
        std::move(store),
        parent,
        type == ConcurrencyType::mainQueue ? ContextQueue::Kind::main : ContextQueue::Kind::privateQueue))
{
}

ManagedObjectContextPrivate::ManagedObjectContextPrivate(ManagedObjectContext *context,
                                                         std::shared_ptr<SqliteStore> store,
                                                         ManagedObjectContext *parent,
                                                         ContextQueue::Kind kind)
    : q(context)
    , m_store(std::move(store))
    , m_parent(parent)
    , m_queue(kind)
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Queued blocks still run, while everything they may touch is there.
    d->m_queue.finish();
}

std::unique_ptr<ManagedObjectContext> ManagedObjectContext::makePrivateChild()
{
    std::unique_ptr<ManagedObjectContext> child(
        new ManagedObjectContext(d->m_store, this, ConcurrencyType::privateQueue));
    // Parent and child ask one registry for the ids of rows, so that ids can be compared and
    // looked up across the contexts, as the overlays and the merge of a save do.
    child->d->m_registry = d->m_registry;
    child->d->m_mergePolicy = MergePolicy::propertyObjectTrump;
    // Pairs with setInsertHook() and setComputedValue(), which write under the same lock: a child
    // may be made on another thread than the parent's. It takes the two as they are now; setting
    // them on the parent later does not reach a child already made.
    const std::lock_guard inherited(d->m_inheritedLock);
    child->d->m_insertHook = d->m_insertHook;
    child->d->m_computedValue = d->m_computedValue;
    return child;
}

// MARK: the public face

ManagedObjectContext::ConcurrencyType ManagedObjectContext::concurrencyType() const
{
    return d->m_queue.kind() == ContextQueue::Kind::main ? ConcurrencyType::mainQueue
                                                         : ConcurrencyType::privateQueue;
}

ManagedObjectContext *ManagedObjectContext::parentContext() const
{
    return d->m_parent;
}

ManagedObjectContext &ManagedObjectContext::rootContext()
{
    ManagedObjectContext *root = this;
    while (root->d->m_parent)
        root = root->d->m_parent;
    return *root;
}

const ManagedObjectContext &ManagedObjectContext::rootContext() const
{
    return const_cast<ManagedObjectContext *>(this)->rootContext();
}

SqliteStore &ManagedObjectContext::store() const
{
    return *d->m_store;
}

const ModelDescription &ManagedObjectContext::model() const
{
    return d->model();
}

ManagedObjectContext::MergePolicy ManagedObjectContext::mergePolicy() const
{
    return d->m_mergePolicy;
}

void ManagedObjectContext::setMergePolicy(MergePolicy policy)
{
    d->m_mergePolicy = policy;
}

QVariant ManagedObjectContext::userInfo(const QString &key) const
{
    return d->m_userInfo.value(key);
}

void ManagedObjectContext::setUserInfo(const QString &key, const QVariant &value)
{
    d->m_userInfo.insert(key, value);
}

ZRUndoManager *ManagedObjectContext::undoManager() const
{
    return d->m_undoManager.get();
}

void ManagedObjectContext::setInsertHook(InsertHook hook)
{
    const std::lock_guard inherited(d->m_inheritedLock);
    d->m_insertHook = std::move(hook);
}

const PredicateEvaluator::ComputedValue &ManagedObjectContext::computedValue() const
{
    return d->m_computedValue;
}

void ManagedObjectContext::setComputedValue(PredicateEvaluator::ComputedValue computedValue)
{
    const std::lock_guard inherited(d->m_inheritedLock);
    d->m_computedValue = std::move(computedValue);
}

void ManagedObjectContext::setRemoteChangeMode(bool remote)
{
    d->m_remoteChangeMode = remote;
}

bool ManagedObjectContext::remoteChangeMode() const
{
    return d->m_remoteChangeMode;
}

void ManagedObjectContext::performAndWait(const std::function<void()> &block)
{
    d->performAndWait(block);
}

void ManagedObjectContext::perform(std::function<void()> block)
{
    d->perform(std::move(block));
}

ManagedObjectContext::CallingChain ManagedObjectContext::callingChain()
{
    return ContextQueue::callingChain();
}

int ManagedObjectContext::mergeWaitingChildSaves(const std::vector<CallingChain> &except)
{
    return d->m_queue.runWaitingChildSaves(except);
}

ManagedObject *ManagedObjectContext::insertObject(const QString &entityName)
{
    return d->insertObject(entityName);
}

ManagedObject *ManagedObjectContext::insertObject(const QString &entityName, const InsertHook &preset)
{
    return d->insertObject(entityName, preset);
}

void ManagedObjectContext::deleteObject(ManagedObject *object)
{
    d->deleteObject(object);
}

ManagedObject *ManagedObjectContext::existingObject(const ObjectID &id)
{
    return d->existingObject(id);
}

ManagedObject *ManagedObjectContext::registeredObject(const ObjectID &id) const
{
    return d->registeredObject(id);
}

QList<ManagedObject *> ManagedObjectContext::fetch(const FetchRequest &request)
{
    QList<ManagedObject *> result;
    d->answer(request, &result);
    return result;
}

std::optional<std::vector<std::int64_t>> ManagedObjectContext::fetchPrimaryKeys(const FetchRequest &request)
{
    return d->keysFromStore(request, ManagedObjectContextPrivate::Keys::inOrder);
}

std::optional<std::vector<std::int64_t>> ManagedObjectContext::fetchMatchingKeys(const FetchRequest &request)
{
    return d->keysFromStore(request, ManagedObjectContextPrivate::Keys::matching);
}

std::optional<std::vector<std::int64_t>> ManagedObjectContext::fetchPrimaryKeysAmong(
    const FetchRequest &request,
    const std::vector<std::int64_t> &primaryKeys)
{
    return d->keysFromStore(request, ManagedObjectContextPrivate::Keys::among, primaryKeys);
}

std::int64_t ManagedObjectContext::count(const FetchRequest &request)
{
    return d->count(request);
}

QList<QHash<QString, StoreValue>> ManagedObjectContext::fetchValues(const FetchRequest &request,
                                                                    const ValueQuery &query) const
{
    return d->m_store->fetchValues(request, query);
}

QList<QList<StoreValue>> ManagedObjectContext::fetchValueRows(const FetchRequest &request,
                                                              const ValueQuery &query) const
{
    return d->m_store->fetchValueRows(request, query);
}

bool ManagedObjectContext::hasChanges() const
{
    return d->hasChanges();
}

void ManagedObjectContext::processPendingChanges()
{
    d->processPendingChanges();
}

void ManagedObjectContext::reset()
{
    d->reset();
}

void ManagedObjectContext::refreshObject(ManagedObject *object)
{
    d->refreshObject(object);
}

bool ManagedObjectContext::save(QString *error)
{
    return d->save(error);
}

bool ManagedObjectContext::saveThenOnParent(const std::function<void()> &then, QString *error)
{
    return d->save(error, &then);
}

int ManagedObjectContext::storeFetchCount() const
{
    return d->m_storeFetchCount;
}

StoreValue ManagedObjectContext::valueOf(const StoreRecord &record, const QString &key) const
{
    return d->valueOf(record, key);
}

void ManagedObjectContext::setValue(ManagedObject *object,
                                    const QString &key,
                                    const StoreValue &value,
                                    bool notifying)
{
    d->setValue(object, key, value, notifying);
}

void ManagedObjectContext::setValueAt(ManagedObject *object,
                                      int index,
                                      const StoreValue &value,
                                      bool notifying)
{
    d->setValueAt(object, index, value, notifying);
}

// MARK: queues

void ManagedObjectContextPrivate::performAndWait(const std::function<void()> &block, Hop hop)
{
    // Counts nested blocks, so that pending changes are reported once, after the outermost: a
    // block that runs another goes 1, 2, 1, 0, and only the step to 0 reports. A main context
    // reports from the timer of scheduleProcessing() instead. After an exception the depth is put
    // back but nothing is reported here; the changes stay pending for the next report.
    const auto run = [this, &block] {
        ++m_blockDepth;
        try {
            block();
        } catch (...) {
            --m_blockDepth;
            throw;
        }
        if (--m_blockDepth == 0 && m_queue.kind() == ContextQueue::Kind::privateQueue)
            processPendingChanges();
    };
    if (hop == Hop::childSave)
        m_queue.performChildSaveAndWait(run);
    else
        m_queue.performAndWait(run);
}

void ManagedObjectContextPrivate::perform(std::function<void()> block)
{
    if (m_queue.kind() == ContextQueue::Kind::main) {
        // Queued on the context itself, so that a block outliving its context is dropped.
        QMetaObject::invokeMethod(
            q,
            [this, block = std::move(block)] {
                // Nobody waits for this block, and an exception must not leave a function that
                // Qt's event loop calls, so a std::exception ends here in the log.
                try {
                    performAndWait(block);
                } catch (const std::exception &error) {
                    zqLogError(QStringLiteral("#store a queued block failed: %1")
                                   .arg(QString::fromUtf8(error.what())));
                }
            },
            Qt::QueuedConnection);
        return;
    }
    m_queue.perform([this, block = std::move(block)] { performAndWait(block); });
}

// MARK: values

StoreValue ManagedObjectContextPrivate::valueOf(const StoreRecord &record, const QString &key) const
{
    // Stored attributes come first and cost no call out; a computed key is asked of the function
    // set with setComputedValue(). A key that is neither, or a computed one with no function set,
    // falls through to the record's look-up by name.
    if (const int index = record.entity().attributeIndex(key); index >= 0)
        return record.value(index);
    if (m_computedValue && record.entity().isComputedKey(key))
        return m_computedValue(record, key);
    return record.value(key); // throws unknownKey
}

void ManagedObjectContextPrivate::setValue(ManagedObject *object,
                                           const QString &key,
                                           const StoreValue &value,
                                           bool notifying)
{
    const int index = object->m_record.entity().attributeIndex(key);
    if (index < 0)
        throw StoreError(StoreError::Case::unknownKey,
                         QStringLiteral("%1.%2 cannot be set").arg(object->entity().name(), key));
    setValueAt(object, index, value, notifying);
}

void ManagedObjectContextPrivate::setValueAt(ManagedObject *object,
                                             int index,
                                             const StoreValue &value,
                                             bool notifying)
{
    // The primitive way lists the change for the next save and stops: no old value, undo action or
    // signal. The attribute counts as changed even when the value is the one it had.
    if (!notifying) {
        object->m_record.setValue(index, value);
        object->markChanged(index);
        noteChanged(object);
        return;
    }
    StoreValue old;
    // For an equal value replaceValue() answers false, and no change, undo action or signal
    // follows. Otherwise it hands back the old value, which must be noted before it is moved into
    // the undo action below.
    if (!object->m_record.replaceValue(index, value, old))
        return;
    object->markChanged(index);
    noteChanged(object);
    const QString &key = object->entity().attributes()[static_cast<size_t>(index)].name;
    noteOldValue(object, index, old);
    scheduleProcessing();
    if (m_undoBatch) {
        m_undoBatch->push_back({object->objectID(), index, std::move(old)});
    } else if (m_undoManager) {
        // The action holds the id, not the pointer, because the object may have left the identity
        // map by the time it runs; then it does nothing. As it goes through setValueAt() again,
        // undoing registers the opposite change in turn.
        m_undoManager->registerUndo([this, id = object->objectID(), index, old = std::move(old)] {
            if (ManagedObject *target = registeredObject(id))
                setValueAt(target, index, old, true);
        });
    }
    Q_EMIT q->objectValueChanged(object, key);
    // Views bound to a value computed from the key are told too, after the key itself (from a const
    // list: walking a temporary one would detach it, which allocates even when it is empty).
    const QStringList affected = object->entity().keysAffectedBy(key);
    for (const QString &computed : affected)
        Q_EMIT q->objectValueChanged(object, computed);
}

// MARK: objects

ManagedObject *ManagedObjectContextPrivate::registerObject(const ObjectID &id, StoreRecord record)
{
    // A temporary id has no primary key to give yet; saveToStore() sets it once the row exists.
    // The identity map destroys an object already registered under the id, so a caller must have
    // found the id free before it comes here.
    if (!id.isTemporary())
        record.setPrimaryKey(id.primaryKey());
    return m_objects.insert(std::unique_ptr<ManagedObject>(new ManagedObject(q, id, std::move(record))));
}

ManagedObject *ManagedObjectContextPrivate::objectForRow(ObjectID id, StoreRecord &row)
{
    // An object registered before is returned with its values untouched and the row is left alone;
    // else the row is moved into a new one. The function runs while the map holds a reference to
    // the slot it fills, so it must not use m_objects itself.
    return m_objects.findOrAdd(id, [&] {
        row.setPrimaryKey(id.primaryKey());
        return std::unique_ptr<ManagedObject>(new ManagedObject(q, std::move(id), std::move(row)));
    });
}

ManagedObject *ManagedObjectContextPrivate::registeredObject(const ObjectID &id) const
{
    return m_objects.find(id);
}

ManagedObject *ManagedObjectContextPrivate::insertObject(const QString &entityName,
                                                         const ManagedObjectContext::InsertHook &preset)
{
    const EntityDescription &entity = model().requireEntity(entityName);
    ManagedObject *object =
        registerObject(ObjectID::makeTemporary(entity), StoreRecord(m_store->sharedModel(), entity));
    // Set before the hooks run, so that values they set belong to the insert and do not make the
    // object count as updated. The caller's preset goes first, so that the context's hook sees
    // what it has set.
    object->m_inserted = true;
    if (preset)
        preset(*object);
    if (m_insertHook)
        m_insertHook(*object);
    recordInserted(object);
    return object;
}

void ManagedObjectContextPrivate::recordInserted(ManagedObject *object)
{
    noteChanged(object);
    pending().inserted.append(object);
    scheduleProcessing();
    if (m_undoManager) {
        const ObjectID id = object->objectID();
        m_undoManager->registerUndo([this, id] {
            if (ManagedObject *target = registeredObject(id))
                deleteObject(target);
        });
    }
}

// Only marks the object: it stays registered until clearSavedState() moves it out of the identity
// map. The event gets a copy of the loaded values as they were at this moment. Null and an object
// already deleted are ignored, which mergeChildChanges() relies on when it finds nothing under an
// id.
void ManagedObjectContextPrivate::deleteObject(ManagedObject *object)
{
    if (!object || object->m_deleted)
        return;
    noteChanged(object);
    object->m_deleted = true;
    DeletedObject deleted;
    deleted.object = object;
    deleted.objectID = object->objectID();
    deleted.entityName = object->entity().name();
    const auto &attributes = object->entity().attributes();
    for (size_t i = 0; i < attributes.size(); ++i) {
        // A large value never read is not read now just to report it.
        if (object->m_record.isLoaded(static_cast<int>(i)))
            deleted.lastValues.insert(attributes[i].name, object->m_record.value(static_cast<int>(i)));
    }
    const StoreValue uid = deleted.lastValues.value(QStringLiteral("uid"));
    if (uid.kind() == StoreValue::Kind::text)
        deleted.uid = uid.toText();
    pending().deleted.append(deleted);
    scheduleProcessing();
    if (m_undoManager) {
        const ObjectID id = object->objectID();
        m_undoManager->registerUndo([this, id] { restoreDeleted(id); });
    }
}

// Undoes deleteObject(). What the observers have heard decides how it is told: a deletion still
// pending is struck out and nobody learns of it, while one already reported is answered by
// reporting the object as inserted. The opposite action is registered, so that the restoring can
// be undone too.
void ManagedObjectContextPrivate::restoreDeleted(const ObjectID &id)
{
    ManagedObject *object = registeredObject(id);
    if (!object || !object->m_deleted)
        return;
    object->m_deleted = false;
    PendingChanges &changes = pending();
    const auto reported = std::find_if(changes.deleted.begin(),
                                       changes.deleted.end(),
                                       [object](const DeletedObject &d) { return d.object == object; });
    if (reported != changes.deleted.end())
        changes.deleted.erase(reported); // never reported: nothing to take back
    else
        changes.inserted.append(object);
    scheduleProcessing();
    if (m_undoManager)
        m_undoManager->registerUndo([this, id] {
            if (ManagedObject *target = registeredObject(id))
                deleteObject(target);
        });
}

// Looks in three places, nearest first: the objects registered here, the unsaved changes of the
// ancestors, then the store. An ancestor's change must be asked before the store, which does not
// know it yet. Deleted above or without a row means null. A registered object is returned as it
// is, even when it is marked deleted, so callers that care must look.
ManagedObject *ManagedObjectContextPrivate::existingObject(const ObjectID &id)
{
    if (id.isNull())
        return nullptr;
    if (ManagedObject *object = registeredObject(id))
        return object;
    OverlayMap overlays = ancestorOverlays();
    if (const auto found = overlays.find(id); found != overlays.end()) {
        if (found->second.onRow)
            putRowsUnder({{id, &found->second}});
        return found->second.deleted ? nullptr : registerObject(id, std::move(found->second.record));
    }
    if (id.isTemporary())
        return nullptr;
    ++m_storeFetchCount;
    std::vector<StoreRecord> rows = m_store->fetchByPrimaryKeys({id.primaryKey()}, largeValues());
    if (rows.empty())
        return nullptr;
    return registerObject(id, std::move(rows.front()));
}

// Registers many ids with at most one read for overlays that need their rows and one for plain
// rows, where existingObject() would read once per id. mergeChildChanges() calls it before its
// loops for that reason. An id found neither above nor in the store stays unregistered.
void ManagedObjectContextPrivate::registerObjects(const std::vector<ObjectID> &ids)
{
    std::vector<ObjectID> missing;
    missing.reserve(ids.size());
    for (const ObjectID &id : ids)
        if (!id.isNull() && !registeredObject(id))
            missing.push_back(id);
    if (missing.empty())
        return;
    OverlayMap overlays = ancestorOverlays();
    std::vector<std::int64_t> primaryKeys;
    std::vector<std::pair<ObjectID, Overlay *>> onRow;
    for (const ObjectID &id : missing) {
        if (const auto found = overlays.find(id); found != overlays.end()) {
            if (found->second.onRow)
                onRow.emplace_back(id, &found->second);
            else if (!found->second.deleted)
                registerObject(id, std::move(found->second.record));
        } else if (!id.isTemporary()) {
            primaryKeys.push_back(id.primaryKey());
        }
    }
    if (!onRow.empty()) {
        putRowsUnder(onRow);
        for (auto &[id, overlay] : onRow)
            if (!overlay->deleted)
                registerObject(id, std::move(overlay->record));
    }
    if (primaryKeys.empty())
        return;
    ++m_storeFetchCount;
    std::vector<StoreRecord> rows = m_store->fetchByPrimaryKeys(primaryKeys, largeValues());
    m_objects.reserve(m_objects.size() + rows.size());
    std::vector<ObjectID> rowIds = m_registry->idsForRows(rows);
    for (size_t i = 0; i < rows.size(); ++i)
        objectForRow(std::move(rowIds[i]), rows[i]);
}

// MARK: fetching

ManagedObjectContextPrivate::OverlayMap ManagedObjectContextPrivate::ancestorOverlays() const
{
    OverlayMap overlays;
    if (!m_parent)
        return overlays;
    // The answer of a hop at this moment: the store as it stands.
    if (!m_parent->d->m_parent && !m_parent->d->m_listsChanges.load(std::memory_order_acquire))
        return overlays;
    // The changes are read on the parent's queue while this one waits. The recursion comes first,
    // so that the farthest ancestor's changes lie at the bottom and the nearer contexts' go over
    // them; the other order would let a farther context's value win.
    m_parent->performAndWait([&] {
        overlays = m_parent->d->ancestorOverlays();
        m_parent->d->collectChanges(overlays);
    });
    return overlays;
}

void ManagedObjectContextPrivate::collectChanges(OverlayMap &into) const
{
    // The root's objects, and inserted or deleted ones, go in whole and replace what a farther
    // context said. An updated object of a context with a parent gives its changed keys alone,
    // because its other values may be older than those above.
    for (const ManagedObject *object : changedObjects()) {
        if (!m_parent || object->m_inserted || object->m_deleted)
            into.insert_or_assign(object->objectID(), Overlay{object->m_record, object->m_deleted});
        else
            overlayUpdate(into, *object);
    }
    // The root's records follow their rows; the copies for a context below are snapshots of them.
    if (!m_parent) {
        std::vector<StoreRecord *> copies;
        copies.reserve(into.size());
        for (auto &[id, overlay] : into)
            copies.push_back(&overlay.record);
        m_store->makeSnapshots(copies);
    }
}

// Lays the changed keys of one updated object over what is known so far. With nothing there, a new
// overlay on the row is begun; over a whole record the values are set at once; over an overlay on
// the row they join its list. If an ancestor changed attributes 1 and 4 and this object 4, the
// list ends with the ancestor's 1 and this object's 4. A record deleted above stays deleted.
void ManagedObjectContextPrivate::overlayUpdate(OverlayMap &into, const ManagedObject &object) const
{
    auto found = into.find(object.objectID());
    if (found == into.end())
        found = into.emplace(object.objectID(),
                             Overlay{StoreRecord(m_store->sharedModel(), object.entity()), false, true, {}})
                    .first;
    Overlay &overlay = found->second;
    if (overlay.deleted)
        return;
    for (const int index : object.m_changedAttributes) {
        StoreValue value = object.m_record.value(index);
        if (!overlay.onRow) {
            overlay.record.setValue(index, value);
            continue;
        }
        const auto change = std::ranges::find(overlay.changes, index, &std::pair<int, StoreValue>::first);
        if (change == overlay.changes.end())
            overlay.changes.emplace_back(index, std::move(value));
        else
            change->second = std::move(value);
    }
}

void ManagedObjectContextPrivate::putRowsUnder(const std::vector<std::pair<ObjectID, Overlay *>> &overlays)
{
    std::vector<std::int64_t> primaryKeys;
    primaryKeys.reserve(overlays.size());
    for (const auto &[id, overlay] : overlays)
        primaryKeys.push_back(id.primaryKey());
    readRowsUnder(std::move(primaryKeys));
    for (const auto &[id, overlay] : overlays) {
        overlay->onRow = false;
        // No row means the record is gone from the store, or its insert never reached it, and a
        // change cannot bring it back.
        const StoreRecord *row = rowUnder(id);
        if (!row) {
            overlay->deleted = true;
            continue;
        }
        overlay->record = *row;
        for (auto &[index, value] : overlay->changes)
            overlay->record.setValue(index, value);
        overlay->changes.clear();
    }
}

void ManagedObjectContextPrivate::readRowsUnder(std::vector<std::int64_t> primaryKeys)
{
    // Read before the rows: a save that begins meanwhile makes the next call read them again.
    const std::uint64_t saves = m_store->saveCount();
    // Rows and the states composed on them are good for one save count of the store; after another
    // save both go, since a state holds its row's values.
    if (saves != m_rowsUnder.saves) {
        m_rowsUnder.rows.clear();
        m_rowsUnder.states.clear();
        m_rowsUnder.saves = saves;
    }
    std::erase_if(primaryKeys,
                  [this](std::int64_t key) { return key == 0 || m_rowsUnder.rows.contains(key); });
    if (primaryKeys.empty())
        return;
    ++m_storeFetchCount;
    std::vector<StoreRecord> rows = m_store->fetchByPrimaryKeys(primaryKeys, largeValues());
    // The rows come in the order asked for, a missing one left out.
    auto row = rows.begin();
    // Walks the keys and the rows together: for keys 5, 7 and 9 with rows 5 and 9, key 7 meets row
    // 9 and is kept as missing, and row 9 waits for its own key. The empty entry saves asking
    // again, and rowUnder() needs an entry for a key it is asked about.
    for (const std::int64_t key : primaryKeys) {
        if (row != rows.end() && row->primaryKey() == key)
            m_rowsUnder.rows.emplace(key, std::move(*row++));
        else
            m_rowsUnder.rows.emplace(key, std::nullopt);
    }
}

const StoreRecord *ManagedObjectContextPrivate::rowUnder(const ObjectID &id) const
{
    if (id.isTemporary())
        return nullptr;
    // Throws unless readRowsUnder() was called for the key before. The pointer leads into the kept
    // rows, so it ends when they are cleared after another save.
    const std::optional<StoreRecord> &row = m_rowsUnder.rows.at(id.primaryKey());
    return row ? &*row : nullptr;
}

StoreRecord *ManagedObjectContextPrivate::stateOnRow(const ManagedObject *object)
{
    std::optional<StoreRecord> &state = m_rowsUnder.states.at(object);
    return state ? &*state : nullptr;
}

// Gives updated objects of a child context their state for judging: the stored row with the
// object's changed keys over it. The object's own record will not do, since its unchanged values
// may be older than the row. States are kept by object, so that repeated fetches between saves
// copy a row again only for an object that has no state yet or whose changed values differ from
// it.
void ManagedObjectContextPrivate::composeOnRows(const std::vector<const ManagedObject *> &objects)
{
    std::vector<std::int64_t> primaryKeys;
    primaryKeys.reserve(objects.size());
    for (const ManagedObject *object : objects)
        primaryKeys.push_back(object->objectID().primaryKey());
    readRowsUnder(std::move(primaryKeys));
    for (const ManagedObject *object : objects) {
        const auto kept = m_rowsUnder.states.find(object);
        // A state kept holds the row's values but for the changed keys; it serves while those hold the
        // object's values (a key changed since to the row's value holds it too).
        if (kept != m_rowsUnder.states.end()
            && (!kept->second || std::ranges::all_of(object->m_changedAttributes, [&](int index) {
                   return kept->second->value(index) == object->m_record.value(index);
               })))
            continue;
        const StoreRecord *row = rowUnder(object->objectID());
        std::optional<StoreRecord> state;
        // With no row the empty state is stored all the same; answer() takes it to mean that the
        // record is gone.
        if (row) {
            state = *row;
            for (const int index : object->m_changedAttributes)
                state->setValue(index, object->m_record.value(index));
        }
        m_rowsUnder.states.insert_or_assign(object, std::move(state));
    }
}

void ManagedObjectContextPrivate::putRowsUnderAll(OverlayMap &overlays)
{
    std::vector<std::pair<ObjectID, Overlay *>> onRow;
    for (auto &[id, overlay] : overlays)
        if (overlay.onRow)
            onRow.emplace_back(id, &overlay);
    if (!onRow.empty())
        putRowsUnder(onRow);
}

SqliteStore::LargeValues ManagedObjectContextPrivate::largeValues() const
{
    // The root reads large values as they are now, a context below it snapshots, as
    // collectChanges() makes for the root's records it hands down.
    return m_parent ? SqliteStore::LargeValues::snapshot : SqliteStore::LargeValues::current;
}

bool ManagedObjectContextPrivate::matches(const FetchRequest &request, const StoreRecord &record) const
{
    const EntityDescription &entity = model().requireEntity(request.entityName);
    if (request.includesSubentities ? !record.entity().isKindOf(entity) : &record.entity() != &entity)
        return false;
    return !request.predicate || PredicateEvaluator(m_computedValue).evaluate(*request.predicate, record);
}

std::vector<StoreRecord> ManagedObjectContextPrivate::fetchFromStore(const FetchRequest &request)
{
    ++m_storeFetchCount;
    try {
        return m_store->fetch(request, largeValues());
    } catch (const StoreError &error) {
        if (error.errorCase() != StoreError::Case::computedKeyInSql)
            throw;
    }
    // The database cannot compute the key: read the entity's rows and judge them here.
    FetchRequest everything = request;
    everything.predicate.reset();
    everything.fetchLimit = 0;
    everything.sortDescriptors.clear();
    std::vector<StoreRecord> rows = m_store->fetch(everything, largeValues());
    if (!request.predicate)
        return rows;
    PredicateEvaluator evaluator(m_computedValue);
    std::erase_if(rows, [&](const StoreRecord &row) { return !evaluator.evaluate(*request.predicate, row); });
    return rows;
}

bool ManagedObjectContextPrivate::storeAlone(const FetchRequest &request, const OverlayMap &overlays) const
{
    const EntityDescription &entity = model().requireEntity(request.entityName);
    // SQL sorts localized texts with the in-memory sort's collator (and the same ties); computed keys
    // sort in memory only.
    const bool sqlSort = std::all_of(request.sortDescriptors.begin(),
                                     request.sortDescriptors.end(),
                                     [&entity](const SortDescriptor &d) {
                                         return !entity.isComputedKey(d.key)
                                                && (d.comparison == SortDescriptor::Comparison::plain
                                                    || entity.attribute(d.key) != nullptr);
                                     });
    return overlays.empty() && sqlSort && !hasChanges();
}

// Answers a fetch, or with a null result merely counts, registering nothing. The store alone
// answers when no change is pending and SQL can sort; otherwise rows, overlays and this context's
// changes are gathered in found, judged by their current state, sorted and cut to the limit here.
qsizetype ManagedObjectContextPrivate::answer(const FetchRequest &request, QList<ManagedObject *> *result)
{
    OverlayMap overlays = ancestorOverlays();
    // With no pending change here or above, the store's answer is the whole answer; registered objects
    // are handed out for their rows. A library's document list is fetched this way, without judging and
    // sorting 100,000 loaded objects in memory.
    const bool storeAlone = this->storeAlone(request, overlays);

    if (storeAlone && result && answerFromRegistered(request, *result))
        return result->size();
    FetchRequest storeRequest = request;
    if (!storeAlone) {
        // Sorting and cutting wait until the changes are in: with a limit of 10 and one of the
        // first ten rows deleted here, SQL's ten rows would leave nine answers though an eleventh
        // row may match.
        storeRequest.sortDescriptors.clear();
        storeRequest.fetchLimit = 0;
    }
    // Must live as long as found, whose state pointers may lead into these rows, the overlays, the
    // kept states or the registered objects.
    std::vector<StoreRecord> rows = fetchFromStore(storeRequest);
    if (storeAlone) {
        if (!result)
            return static_cast<qsizetype>(rows.size());
        result->reserve(static_cast<qsizetype>(rows.size()));
        m_objects.reserve(m_objects.size() + rows.size());
        std::vector<ObjectID> ids = m_registry->idsForRows(rows);
        for (size_t i = 0; i < rows.size(); ++i)
            result->append(objectForRow(std::move(ids[i]), rows[i]));
        return result->size();
    }

    // Every record is judged and ordered by its current state, key by key as the saves will merge it:
    // each key from the nearest context that changed it, this one first, else from the stored row; a
    // record deleted above (or whose insert was discarded) is gone here whatever this context changed.
    // An object registered earlier keeps its values until refreshed, but they decide nothing; only the
    // objects answered are registered.
    std::vector<const ManagedObject *> onRows;
    // The root's objects are judged by their own records. Below the root, an updated object lays
    // its changed keys over an ancestor's overlay if there is one, else over the stored row;
    // inserted and deleted ones need no row.
    if (m_parent) {
        for (const ManagedObject *object : m_changed) {
            if (!object->hasChanges() || object->m_inserted || object->m_deleted)
                continue;
            if (overlays.contains(object->objectID()))
                overlayUpdate(overlays, *object);
            else
                onRows.push_back(object);
        }
    }
    putRowsUnderAll(overlays);
    if (!onRows.empty())
        composeOnRows(onRows);

    struct Found {
        ObjectID id;
        ManagedObject *object; // nullptr until registered
        StoreRecord *state;
    };

    // Objects not saved yet come first, this context's own in the order they will be saved: their index
    // is their order of insertion.
    std::vector<Found> found;
    // The ids settled so far, whether answered or turned down. Sources are taken nearest first:
    // this context, the ancestors, the stored rows. An id met again farther off is skipped, so
    // that a row which matches in the store does not come back for an object changed or deleted
    // here.
    std::unordered_set<ObjectID> decided;
    const std::vector<ManagedObject *> noChanged;
    // Changed objects of other kinds could not match, so a long list of them is not walked. Left
    // undecided, they are turned down by matches() should they come up in the overlays.
    for (ManagedObject *object : hasChangedOfRequestedKind(request) ? m_changed : noChanged) {
        if (!object->hasChanges())
            continue;
        decided.insert(object->objectID());
        if (object->m_deleted)
            continue;
        StoreRecord *state = &object->m_record;
        // An inserted object, and anything in the root, is judged by its own record. For the rest
        // the state is the one put together above; a null state means the record is gone, and it
        // is not answered though its id is decided.
        if (m_parent && !object->m_inserted) {
            if (const auto above = overlays.find(object->objectID()); above != overlays.end())
                state = above->second.deleted ? nullptr : &above->second.record;
            else
                state = stateOnRow(object);
        }
        if (state && matches(request, *state))
            found.push_back({object->objectID(), object, state});
    }
    for (auto &[id, overlay] : overlays) {
        if (!decided.insert(id).second || overlay.deleted || !matches(request, overlay.record))
            continue;
        found.push_back({id, registeredObject(id), &overlay.record});
    }
    for (StoreRecord &row : rows) {
        ObjectID id = m_registry->idForPrimaryKey(row.entity(), row.primaryKey());
        if (decided.count(id))
            continue;
        ManagedObject *registered = registeredObject(id);
        found.push_back({std::move(id), registered, &row});
    }
    const size_t answered = request.fetchLimit > 0
                                ? std::min(found.size(), static_cast<size_t>(request.fetchLimit))
                                : found.size();
    if (!result)
        return static_cast<qsizetype>(answered);

    // Each sort value is read once (a computed one may look a title up), not at every comparison.
    const QList<SortDescriptor> &descriptors = request.sortDescriptors;
    const auto width = static_cast<size_t>(descriptors.size());
    // One flat table, width values to an entry: with two descriptors entry 2 has values 4 and 5.
    // The order below is sorted as indexes, so that table and found stay where they are and an
    // index serves for both.
    std::vector<StoreValue> values;
    values.reserve(found.size() * width);
    for (const Found &entry : found)
        for (const SortDescriptor &descriptor : descriptors)
            values.push_back(valueOf(*entry.state, descriptor.key));
    const SortComparator comparator(descriptors);
    const auto before = [&](size_t a, size_t b) {
        return comparator.compareReadValues(values.data() + a * width,
                                            values.data() + b * width,
                                            found[a].id.primaryKey(),
                                            found[b].id.primaryKey(),
                                            static_cast<qsizetype>(a),
                                            static_cast<qsizetype>(b))
               < 0;
    };
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (answered < found.size())
        std::partial_sort(order.begin(),
                          order.begin() + static_cast<std::ptrdiff_t>(answered),
                          order.end(),
                          before);
    else
        std::sort(order.begin(), order.end(), before);
    order.resize(answered);
    result->reserve(static_cast<qsizetype>(answered));
    // Registers no more than what is answered. An entry without an object has its state in an
    // overlay or a row, both local to this call, so moving from it takes nothing from a registered
    // object.
    for (const size_t index : order) {
        Found &entry = found[index];
        result->append(entry.object ? entry.object : registerObject(entry.id, std::move(*entry.state)));
    }
    return result->size();
}

std::int64_t ManagedObjectContextPrivate::count(const FetchRequest &request)
{
    // With no change pending the store counts by itself. Otherwise the current states decide, so
    // answer() judges them without registering an object; the sorting is dropped, as it cannot
    // change a number.
    if (!hasChanges() && ancestorOverlays().empty()) {
        ++m_storeFetchCount;
        return m_store->count(request);
    }
    FetchRequest unlimited = request;
    unlimited.fetchLimit = 0;
    unlimited.sortDescriptors.clear();
    return answer(unlimited, nullptr);
}

// MARK: changes

bool ManagedObjectContextPrivate::hasChanges() const
{
    // The list may hold objects with nothing left to save: refreshObject() clears an object's
    // marks without taking it off. So the objects are asked, and changedObjects() filters the same
    // way.
    return std::ranges::any_of(m_changed, &ManagedObject::hasChanges);
}

void ManagedObjectContextPrivate::noteChanged(ManagedObject *object)
{
    if (object->m_listedAsChanged)
        return;
    object->m_listedAsChanged = true;
    m_changed.push_back(object);
    // Children read this from their own threads in ancestorOverlays(); the release pairs with the
    // acquire there.
    m_listsChanges.store(true, std::memory_order_release);
    ++m_changedPerEntity[&object->entity()];
}

bool ManagedObjectContextPrivate::hasChangedOfRequestedKind(const FetchRequest &request) const
{
    const EntityDescription &entity = model().requireEntity(request.entityName);
    return std::ranges::any_of(m_changedPerEntity, [&](const auto &entry) {
        return entry.second > 0
               && (request.includesSubentities ? entry.first->isKindOf(entity) : entry.first == &entity);
    });
}

std::vector<ManagedObject *> ManagedObjectContextPrivate::changedObjects() const
{
    std::vector<ManagedObject *> changed;
    changed.reserve(m_changed.size());
    std::ranges::copy_if(m_changed, std::back_inserter(changed), &ManagedObject::hasChanges);
    return changed;
}

void ManagedObjectContextPrivate::scheduleProcessing()
{
    // A private context reports at the end of its outermost block instead. On the main queue the
    // flag lets a hundred edits share one timer, which fires when control is back in the event
    // loop; processPendingChanges() lowers the flag.
    if (m_queue.kind() != ContextQueue::Kind::main || m_processingScheduled)
        return;
    m_processingScheduled = true;
    QTimer::singleShot(0, q, [this] { processPendingChanges(); });
}

ManagedObjectContextPrivate::PendingUpdate *ManagedObjectContextPrivate::PendingChanges::findUpdate(
    const ManagedObject *object)
{
    // The index kept in the object is the quick way. It can belong to the other origin's list or
    // to one reported before, so it is checked first; objects whose index serves the other list
    // are found in displaced.
    if (hints(object))
        return &updated[object->m_pendingUpdate];
    if (!displaced.isEmpty())
        if (const auto found = displaced.constFind(object); found != displaced.cend())
            return &updated[*found];
    return nullptr;
}

// Keeps the first old value of an attribute since the last report, so that the event tells the
// value before the edits: going from A to B to C keeps A. The old values of all objects share one
// vector and are chained by index. If X changes attribute 1, Y attribute 0 and X attribute 2,
// entry 0 points on to entry 2, and X's update has first 0 and last 2.
void ManagedObjectContextPrivate::noteOldValue(ManagedObject *object, int attribute, const StoreValue &old)
{
    const int origin = pendingIndex();
    PendingChanges &changes = m_pending[origin];
    const auto at = static_cast<std::uint32_t>(changes.oldValues.size());
    if (PendingUpdate *update = changes.findUpdate(object)) {
        for (std::uint32_t i = update->first; i != OldValue::none; i = changes.oldValues[i].next)
            if (changes.oldValues[i].attribute == attribute)
                return;
        changes.oldValues[update->last].next = at;
        update->last = at;
    } else {
        const auto index = static_cast<std::uint32_t>(changes.updated.size());
        // Both origins' changes may list the object (one changed by an observer of a remote merge's
        // report, then locally; or after a merge that failed half-way): its hint serves the first.
        if (m_pending[1 - origin].hints(object))
            changes.displaced.insert(object, index);
        else
            object->m_pendingUpdate = index;
        changes.updated.push_back({object, at, at});
    }
    changes.oldValues.push_back({attribute, OldValue::none, old});
}

namespace
{

// The change of an updated object, its old values taken out of the pending ones.
ObjectChange objectChange(const ManagedObjectContextPrivate::PendingUpdate &update,
                          std::vector<ManagedObjectContextPrivate::OldValue> &oldValues)
{
    using OldValue = ManagedObjectContextPrivate::OldValue;
    ObjectChange change{update.object, {}, {}};
    const EntityDescription &entity = update.object->entity();
    // Follows the object's chain. The old values are moved out, so an update can be turned into a
    // change once.
    for (std::uint32_t i = update.first; i != OldValue::none; i = oldValues[i].next) {
        const QString &key = entity.attributes()[static_cast<size_t>(oldValues[i].attribute)].name;
        change.oldValues.emplace(key, std::move(oldValues[i].value));
        const QStringList affected = entity.keysAffectedBy(key);
        for (const QString &computed : affected)
            if (!change.computedKeys.contains(computed))
                change.computedKeys.append(computed);
    }
    if (change.computedKeys.size() > 1)
        std::sort(change.computedKeys.begin(), change.computedKeys.end());
    return change;
}

} // namespace

void ManagedObjectContextPrivate::processPendingChanges()
{
    m_processingScheduled = false;
    ObjectsDidChangeEvent event;
    for (int i = 0; i < 2; ++i) {
        // Taken out and emptied before the signal, so that edits made by an observer gather for
        // the next report instead of changing the lists walked here. The assignment after the move
        // leaves the pending changes in a known state.
        PendingChanges changes = std::move(m_pending[i]);
        m_pending[i] = {};
        ChangeSet set;
        set.origin = i == 0 ? ChangeOrigin::local : ChangeOrigin::remote;
        // The sets only when there is something to look up in them: a merged save of many updates has
        // neither inserts nor deletes.
        QSet<ManagedObject *> inserted;
        if (!changes.inserted.isEmpty())
            inserted = QSet<ManagedObject *>(changes.inserted.begin(), changes.inserted.end());
        QSet<ManagedObject *> insertedAndDeleted;
        // An object inserted and deleted since the last report is told in neither list; for the
        // observers nothing has changed.
        for (const DeletedObject &deleted : std::as_const(changes.deleted)) {
            if (inserted.contains(deleted.object))
                insertedAndDeleted.insert(deleted.object);
            else
                set.deleted.append(deleted);
        }
        QSet<ManagedObject *> deletedObjects;
        for (const DeletedObject &deleted : std::as_const(set.deleted))
            deletedObjects.insert(deleted.object);
        for (ManagedObject *object : std::as_const(changes.inserted))
            if (!insertedAndDeleted.contains(object))
                set.inserted.append(object);
        set.updated.reserve(static_cast<qsizetype>(changes.updated.size()));
        for (const PendingUpdate &update : changes.updated)
            if (!inserted.contains(update.object) && !deletedObjects.contains(update.object))
                set.updated.append(objectChange(update, changes.oldValues));
        set.refreshed = changes.refreshed;
        if (!set.isEmpty())
            event.changeSets.append(std::move(set));
    }
    if (!event.isEmpty())
        Q_EMIT q->objectsDidChange(event);
}

void ManagedObjectContextPrivate::reset()
{
    // The lists of plain pointers go before m_objects destroys the objects; m_removed holds the
    // ones earlier saves deleted, which end here too. The kept states are looked up by object
    // address and the pending changes hold pointers, so neither may outlive this call. The signal
    // comes last, when the context is empty.
    m_changed.clear();
    m_listsChanges.store(false, std::memory_order_release);
    m_changedPerEntity.clear();
    m_objects.clear();
    m_removed.clear();
    m_rowsUnder = {};
    m_pending[0] = {};
    m_pending[1] = {};
    if (m_undoManager)
        m_undoManager->removeAllActions();
    Q_EMIT q->didReset();
}

// Brings the object back to what lies above: an ancestor's unsaved state, else the stored row. Its
// own changes and a deletion mark are dropped. An inserted object has nothing above it and is left
// alone, and one whose row is missing keeps its values and changes.
void ManagedObjectContextPrivate::refreshObject(ManagedObject *object)
{
    if (!object || object->m_inserted)
        return;
    const ObjectID id = object->objectID();
    OverlayMap overlays = ancestorOverlays();
    if (const auto found = overlays.find(id); found != overlays.end()) {
        if (found->second.onRow) {
            putRowsUnder({{id, &found->second}});
            if (found->second.deleted)
                return; // no row under it, as below
        }
        object->m_record = std::move(found->second.record);
    } else {
        ++m_storeFetchCount;
        std::vector<StoreRecord> rows = m_store->fetchByPrimaryKeys({id.primaryKey()}, largeValues());
        if (rows.empty())
            return;
        object->m_record = std::move(rows.front());
    }
    object->m_record.setPrimaryKey(id.primaryKey());
    // The list of changes still names the object, but with the marks gone hasChanges() is false
    // and saves and fetches pass it over.
    object->m_changedAttributes.clear();
    object->m_deleted = false;
    m_rowsUnder.states.erase(object);
    pending().refreshed.append(object);
    scheduleProcessing();
}

// MARK: saving

bool ManagedObjectContextPrivate::save(QString *error, const std::function<void()> *then)
{
    // Reported first, because observers may change objects in answer, and those changes belong in
    // this save; so hasChanges() must be asked after it.
    processPendingChanges();
    const bool changed = hasChanges();
    // The root has no parent to visit: what follows its save runs after it, and may throw to the caller.
    const bool visitsParent = then && m_parent;
    if (!changed && !visitsParent) {
        if (then)
            (*then)();
        return true;
    }
    DidSaveEvent event;
    try {
        if (!changed)
            m_parent->d->performAndWait(*then);
        else if (m_parent)
            saveToParent(event, then);
        else
            saveToStore(event);
    } catch (const std::exception &failure) {
        // The changes stay marked and listed, since clearSavedState() is not reached, so a later
        // save can try them again.
        const QString reason = QString::fromUtf8(failure.what());
        zqLogWarning(QStringLiteral("#store save failed: %1").arg(reason));
        if (error)
            *error = reason;
        return false;
    }
    if (!changed)
        return true;
    // Before the signal, so that an observer of didSave finds the saved changes cleared, and what
    // it changes itself is kept for the next save.
    clearSavedState();
    Q_EMIT q->didSave(event);
    if (then && !m_parent)
        (*then)();
    return true;
}

void ManagedObjectContextPrivate::saveToParent(DidSaveEvent &event, const std::function<void()> *then)
{
    std::vector<InsertedObject> inserted;
    std::vector<const ManagedObject *> updated;
    std::vector<ObjectID> deleted;
    const std::vector<ManagedObject *> changed = changedObjects();
    updated.reserve(changed.size());
    event.updated.reserve(static_cast<qsizetype>(changed.size()));
    // Sorts the changes by what the parent must do. An object inserted and deleted since the last
    // save goes to no list: the parent never heard of it. One both changed and deleted counts as
    // deleted alone.
    for (ManagedObject *object : changed) {
        const ObjectID &id = object->objectID();
        if (object->m_inserted) {
            if (!object->m_deleted) {
                // Inserted records are copied, as the parent moves them into its own objects;
                // updated ones go as pointers, which is possible because this queue waits in the
                // hop below while the parent reads them.
                inserted.push_back({id, object->m_record});
                event.inserted.append(id);
            }
        } else if (object->m_deleted) {
            deleted.push_back(id);
            event.deleted.append(id);
        } else if (!object->m_changedAttributes.empty()) {
            updated.push_back(object);
            event.updated.append(id);
        }
    }
    const ChangeOrigin origin = m_remoteChangeMode ? ChangeOrigin::remote : ChangeOrigin::local;
    m_parent->d->performAndWait(
        [&] {
            m_parent->d->mergeChildChanges(inserted, updated, deleted, origin);
            if (then)
                (*then)();
        },
        Hop::childSave);
}

// Runs on the parent's queue and repeats the child's save as edits of this context: inserts, then
// changed values key by key, then deletions. They pass through the usual methods, so they are
// listed, can be undone and are reported, under the child's origin. Nothing reaches the store
// before the root saves in turn.
void ManagedObjectContextPrivate::mergeChildChanges(std::vector<InsertedObject> &inserted,
                                                    const std::vector<const ManagedObject *> &updated,
                                                    const std::vector<ObjectID> &deleted,
                                                    ChangeOrigin origin)
{
    // Puts the origin back to local however the merge ends, an exception included; later edits
    // would otherwise be reported as remote.
    struct OriginScope {
        ManagedObjectContextPrivate *context;

        ~OriginScope() { context->m_mergingOrigin = ChangeOrigin::local; }
    } scope{this};

    // What is pending locally is reported before the merged changes, under its own origin.
    processPendingChanges();
    m_mergingOrigin = origin;
    std::vector<ObjectID> touched;
    touched.reserve(updated.size() + deleted.size());
    for (const ManagedObject *update : updated)
        touched.push_back(update->objectID());
    touched.insert(touched.end(), deleted.begin(), deleted.end());
    registerObjects(touched);
    for (InsertedObject &insert : inserted) {
        // registerObject() would destroy the object already there.
        if (registeredObject(insert.id))
            continue;
        // The child's copy is the child's own: this one is taken, not copied again.
        ManagedObject *object = registerObject(insert.id, std::move(insert.record));
        object->m_inserted = true;
        recordInserted(object);
    }
    size_t values = 0;
    for (const ManagedObject *update : updated)
        values += update->m_changedAttributes.size();
    PendingChanges &changes = pending();
    changes.updated.reserve(changes.updated.size() + updated.size());
    changes.oldValues.reserve(changes.oldValues.size() + values);
    // Only the value signal's receivers could register undo actions between those of the merged
    // values: without any, one action undoes them all.
    std::vector<UndoneValue> undoBatch;
    if (m_undoManager
        && !q->isSignalConnected(QMetaMethod::fromSignal(&ManagedObjectContext::objectValueChanged))) {
        undoBatch.reserve(values);
        // Points at a local vector, so it must be set back to null on both ways out.
        m_undoBatch = &undoBatch;
    }
    try {
        for (const ManagedObject *update : updated) {
            ManagedObject *object = existingObject(update->objectID());
            if (!object || object->m_deleted) {
                zqLogWarning(QStringLiteral("#store a saved change of %1 found no object to merge into")
                                 .arg(update->objectID().description()));
                continue;
            }
            // The child's keys win one by one; keys it did not touch keep the parent's values. The
            // child's changed values are loaded: reading them changes nothing in its records. By
            // position, as an observer may call into the waiting child. A key the child saved is a
            // change here also when this copy already holds its value: the copy may be out of date
            // against the store, which must still receive what the child saved.
            const ManagedObject::ChangedAttributes &changed = update->m_changedAttributes;
            for (size_t i = 0; i < changed.size(); ++i) {
                const int index = changed.begin()[i];
                // Returns early when this copy already holds the value; the two lines after it
                // list the change in that case.
                setValueAt(object, index, update->m_record.value(index), true);
                object->markChanged(index);
                noteChanged(object);
            }
        }
    } catch (...) {
        // The values merged before the failure stay, so they still get their undo action.
        m_undoBatch = nullptr;
        registerUndo(undoBatch);
        throw;
    }
    m_undoBatch = nullptr;
    registerUndo(undoBatch);
    for (const ObjectID &id : deleted)
        deleteObject(existingObject(id));
    processPendingChanges();
}

void ManagedObjectContextPrivate::registerUndo(std::vector<UndoneValue> &batch)
{
    // An empty batch also covers a context without an undo manager, for which no batch is
    // gathered.
    if (batch.empty())
        return;
    m_undoManager->registerUndo([this, batch = std::move(batch)] {
        for (auto undone = batch.rbegin(); undone != batch.rend(); ++undone)
            if (ManagedObject *target = registeredObject(undone->id))
                setValueAt(target, undone->attribute, undone->value, true);
    });
    batch.clear();
}

void ManagedObjectContextPrivate::saveToStore(DidSaveEvent &event)
{
    StoreChanges changes;
    std::vector<ManagedObject *> insertedObjects;
    const std::vector<ManagedObject *> changed = changedObjects();
    changes.updated.reserve(changed.size());
    event.updated.reserve(static_cast<qsizetype>(changed.size()));
    for (ManagedObject *object : changed) {
        const ObjectID &id = object->objectID();
        if (object->m_inserted) {
            if (!object->m_deleted) {
                changes.inserted.push_back(&object->m_record);
                // Kept in step with changes.inserted, so that primaryKeys[i] belongs to
                // insertedObjects[i]. The event gets these ids later, once they are permanent.
                insertedObjects.push_back(object);
            }
        } else if (object->m_deleted) {
            changes.deleted.push_back(id.primaryKey());
            event.deleted.append(id);
        } else if (!object->m_changedAttributes.empty()) {
            changes.updated.push_back({&object->m_record, object->m_changedAttributes});
            event.updated.append(id);
        }
    }
    // The ids turn permanent before another context can read the new rows, so that it finds them.
    m_store->save(changes, [&](const std::vector<std::int64_t> &primaryKeys) {
        for (size_t i = 0; i < insertedObjects.size() && i < primaryKeys.size(); ++i) {
            ManagedObject *object = insertedObjects[i];
            // The identity map is not told, so an id must keep its hash and its equality while it
            // turns permanent. The record's own key is set by hand, as registerObject() left it
            // unset for a temporary id.
            m_registry->makePermanent(object->objectID(), primaryKeys[i]);
            object->m_record.setPrimaryKey(primaryKeys[i]);
            event.inserted.append(object->objectID());
        }
    });
}

// Runs after a save that worked. Saved objects lose their marks and stay registered; deleted ones
// move to m_removed instead of being destroyed, since pointers to them must stay good until
// reset() or the context's end.
void ManagedObjectContextPrivate::clearSavedState()
{
    for (ManagedObject *object : m_changed) {
        if (object->m_deleted) {
            // Gone from the identity map; it stays marked as listed, so that nothing lists it again.
            if (std::unique_ptr<ManagedObject> taken = m_objects.take(object))
                m_removed.push_back(std::move(taken));
            continue;
        }
        object->m_listedAsChanged = false;
        object->m_inserted = false;
        object->m_changedAttributes.clear();
    }
    m_changed.clear();
    m_changedPerEntity.clear();
    // After the save: a child that finds none listed reads what it wrote.
    m_listsChanges.store(false, std::memory_order_release);
    // Their values went up: a later change of theirs lies over what is above, not over the states kept.
    m_rowsUnder.states.clear();
}
