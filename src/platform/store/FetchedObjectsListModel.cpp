// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchedObjectsListModel.h"

#include "foundation/ZqLogger.h"
#include "platform/store/DenseKeySetPrivate.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchedObjectsListModelPrivate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/PredicateImplication.h"
#include "platform/store/SortComparator.h"
#include "platform/store/SqliteStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

FetchedObjectsListModel::FetchedObjectsListModel(QObject *parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<FetchedObjectsListModelPrivate>())
{
}

FetchedObjectsListModel::~FetchedObjectsListModel() = default;

const FetchRequest &FetchedObjectsListModel::fetchRequest() const
{
    return d->m_request;
}

void FetchedObjectsListModel::setDisplayKey(const QString &key)
{
    d->m_displayKey = key;
}

bool FetchedObjectsListModel::isInvalidated() const
{
    return d->m_invalidated;
}

const QList<ManagedObject *> &FetchedObjectsListModel::objects() const
{
    return d->m_objects;
}

ManagedObject *FetchedObjectsListModel::objectAt(int row) const
{
    return d->m_objects.value(row);
}

int FetchedObjectsListModel::reloadCount() const
{
    return d->m_reloadCount;
}

void FetchedObjectsListModel::setContext(ManagedObjectContext *context)
{
    for (const auto &connection : std::as_const(d->m_connections))
        disconnect(connection);
    d->m_connections.clear();
    beginResetModel();
    d->m_objects.clear();
    d->m_listedKeys.clear();
    d->m_loaded = false;
    d->m_context = d->m_invalidated ? nullptr : context;
    endResetModel();
    if (!d->m_context)
        return;
    d->m_connections.append(connect(d->m_context,
                                    &ManagedObjectContext::objectsDidChange,
                                    this,
                                    &FetchedObjectsListModel::contextChanged));
    d->m_connections.append(connect(d->m_context, &ManagedObjectContext::didReset, this, [this] {
        // The objects listed are gone with the reset: their order tells nothing.
        d->m_sortedBy.reset();
        d->m_keptMatches.clear();
        if (d->m_loaded)
            forceLoad();
    }));
}

void FetchedObjectsListModel::setEntityName(const QString &entityName)
{
    d->m_request.entityName = entityName;
}

void FetchedObjectsListModel::setFetchPredicate(const std::optional<Predicate> &predicate)
{
    d->m_request.predicate = predicate;
}

void FetchedObjectsListModel::setFilterPredicate(const std::optional<Predicate> &predicate)
{
    d->m_filterPredicate = predicate;
}

void FetchedObjectsListModel::setSortDescriptors(const QList<SortDescriptor> &descriptors)
{
    d->m_request.sortDescriptors = descriptors;
}

ManagedObjectContext *FetchedObjectsListModel::context() const
{
    return d->m_context;
}

bool FetchedObjectsListModel::isUsable() const
{
    return !d->m_invalidated && d->m_context && !d->m_context->store().isRemoved();
}

namespace
{

// Below this many rows a list is fetched sorted: there is little to save.
constexpr qsizetype fewRows = 256;

bool sameOrder(const QList<SortDescriptor> &a, const QList<SortDescriptor> &b)
{
    return std::equal(a.begin(),
                      a.end(),
                      b.begin(),
                      b.end(),
                      [](const SortDescriptor &x, const SortDescriptor &y) {
                          return x.key == y.key && x.ascending == y.ascending && x.comparison == y.comparison;
                      });
}

bool holdsTree(const QList<Predicate> &conditions, const Predicate &condition)
{
    return std::ranges::any_of(conditions,
                               [&condition](const Predicate &c) { return c.isSameTree(condition); });
}

// The conditions a predicate requires, an AND within an AND taken apart (a node's conditions stand beside
// the search typed in it), each tree once.
void addConjuncts(const Predicate &predicate, QList<Predicate> &conditions)
{
    if (predicate.kind() == Predicate::Kind::andPredicate) {
        for (const Predicate &sub : predicate.subpredicates())
            addConjuncts(sub, conditions);
        return;
    }
    if (!holdsTree(conditions, predicate))
        conditions.append(predicate);
}

QList<Predicate> conjunctsOf(const Predicate &predicate)
{
    QList<Predicate> conditions;
    addConjuncts(predicate, conditions);
    return conditions;
}

// Whether both hold the same trees (each tree once in both).
bool sameConditions(const QList<Predicate> &a, const QList<Predicate> &b)
{
    return a.size() == b.size()
           && std::ranges::all_of(a, [&b](const Predicate &condition) { return holdsTree(b, condition); });
}

Predicate allOf(const QList<Predicate> &conditions)
{
    return conditions.size() == 1 ? conditions.constFirst() : Predicate::andPredicate(conditions);
}

// A new predicate that matches no record the followed one leaves out (a search typed on, one more
// condition), or any predicate when the list holds every record of its entity, split into the conditions
// it shares with the followed one, which every listed object meets, and those it adds. None otherwise.
struct Narrowing {
    QList<Predicate> shared;
    Predicate added;
};

std::optional<Narrowing> narrowing(const std::optional<Predicate> &followed,
                                   const std::optional<Predicate> &predicate)
{
    if (!predicate)
        return std::nullopt;
    if (!followed)
        return Narrowing{{}, *predicate};
    if (!predicateImplies(*predicate, *followed))
        return std::nullopt;
    const QList<Predicate> met = conjunctsOf(*followed);
    QList<Predicate> shared;
    QList<Predicate> added;
    for (const Predicate &condition : conjunctsOf(*predicate))
        (holdsTree(met, condition) ? shared : added).append(condition);
    if (added.isEmpty())
        return std::nullopt;
    return Narrowing{shared, allOf(added)};
}

// Whether every record the followed predicate matched is matched by the new one, and the two differ.
bool widens(const std::optional<Predicate> &followed, const std::optional<Predicate> &predicate)
{
    if (!followed)
        return false;
    if (!predicate)
        return true;
    return !predicate->isSameTree(*followed) && predicateImplies(*followed, *predicate);
}

} // namespace

const FetchedObjectsListModelPrivate::Matches *FetchedObjectsListModelPrivate::keptMatches(
    const FetchRequest &request,
    const QList<Predicate> &conditions,
    std::uint64_t saves)
{
    std::erase_if(m_keptMatches, [saves](const Matches &matches) { return matches.saves != saves; });
    const auto found = std::ranges::find_if(m_keptMatches, [&](const Matches &matches) {
        return matches.entityName == request.entityName
               && matches.includesSubentities == request.includesSubentities
               && sameConditions(matches.conditions, conditions);
    });
    if (found == m_keptMatches.end())
        return nullptr;
    std::rotate(m_keptMatches.begin(), found, found + 1);
    return &m_keptMatches.front();
}

const FetchedObjectsListModelPrivate::Matches &FetchedObjectsListModelPrivate::keepMatches(Matches matches)
{
    m_keptMatches.insert(m_keptMatches.begin(), std::move(matches));
    while (m_keptMatches.size() > keptMatchesCount)
        m_keptMatches.pop_back();
    return m_keptMatches.front();
}

// A long sorted list whose new content it holds already (a search typed on, a narrower filter) keeps
// the objects the store still matches, in the order they have: only keys are read, no object is looked
// up and nothing is compared. When the new predicate only narrows the one the list follows, only the
// conditions it adds are asked for, and their matches are narrowed by those of the conditions it shares
// (sharedMatches()); otherwise the whole request is asked for. Nothing is answered when a match is not
// listed, unless the shared matches were unknown and a fetch of those matches finds none of them. Sort
// keys computed in memory may have moved without a change of their object, so such lists take the way
// below, which checks the order; nothing is answered either when the store alone cannot decide the
// content (pending changes). `keptKeys` gets the keys of the objects answered, row by row, for the next
// narrowing; none when an id among them is temporary.
std::optional<QList<ManagedObject *>> FetchedObjectsListModel::narrowInListOrder(
    std::vector<std::int64_t> &keptKeys)
{
    const FetchRequest &request = d->m_request;
    if (!d->m_loaded || !d->m_sortedBy || !d->m_inFetchOrder || d->m_filterPredicate
        || request.sortDescriptors.isEmpty() || request.fetchLimit > 0 || d->m_objects.size() < fewRows
        || !sameOrder(*d->m_sortedBy, request.sortDescriptors))
        return std::nullopt;
    const EntityDescription *entity = d->m_context->model().entity(request.entityName);
    if (!entity || std::ranges::any_of(request.sortDescriptors, [entity](const SortDescriptor &descriptor) {
            return entity->isComputedKey(descriptor.key);
        }))
        return std::nullopt;
    FetchRequest keysRequest = request;
    keysRequest.sortDescriptors.clear();
    const FetchRequest &followed = d->m_followed;
    const bool sameRecords = followed.entityName == request.entityName
                             && followed.includesSubentities == request.includesSubentities;
    const std::optional<Narrowing> narrowed =
        sameRecords ? narrowing(followed.predicate, request.predicate) : std::nullopt;
    // A wider request (back to all documents, a letter taken back) matches what the list holds and more:
    // reading all its keys first only to find that out would double the cost of the load.
    if (!narrowed && sameRecords && widens(followed.predicate, request.predicate))
        return std::nullopt;
    if (narrowed)
        keysRequest.predicate = narrowed->added;
    // Read before the keys: a save that begins meanwhile makes the shared matches unknown.
    const std::uint64_t saves = d->m_context->store().saveCount();
    std::optional<std::vector<std::int64_t>> keys =
        narrowed ? d->m_context->fetchMatchingKeys(keysRequest) : d->m_context->fetchPrimaryKeys(keysRequest);
    if (!keys)
        return std::nullopt;
    // With the matches of the shared conditions the keys are the new request's matches, no more.
    const DenseKeySet *shared = narrowed ? sharedMatches(narrowed->shared, saves) : nullptr;
    if (shared)
        std::erase_if(*keys, [shared](std::int64_t key) { return !shared->contains(key); });
    // Keys spread far apart are left to the ways below.
    std::optional<DenseKeySet> matching = DenseKeySet::of(*keys);
    if (!matching)
        return std::nullopt;
    QList<ManagedObject *> kept;
    kept.reserve(std::min(static_cast<qsizetype>(keys->size()), d->m_objects.size()));
    keptKeys.clear();
    keptKeys.reserve(static_cast<size_t>(kept.capacity()));
    const bool keysKnown = d->m_listedKeys.size() == static_cast<size_t>(d->m_objects.size());
    bool allPermanent = true;
    for (qsizetype row = 0; row < d->m_objects.size(); ++row) {
        ManagedObject *object = d->m_objects.at(row);
        const std::int64_t key =
            keysKnown ? d->m_listedKeys[static_cast<size_t>(row)] : object->objectID().primaryKey();
        allPermanent = allPermanent && key != 0;
        // Taken, so that what is left are the matches the list does not hold.
        if (!matching->take(key))
            continue;
        kept.append(object);
        keptKeys.push_back(key);
    }
    // A temporary id's key changes when its object is saved.
    if (!allPermanent)
        keptKeys.clear();
    std::vector<std::int64_t> unlisted;
    for (const std::int64_t key : *keys)
        if (matching->take(key))
            unlisted.push_back(key);
    if (unlisted.empty())
        return kept;
    if (!narrowed || shared)
        return std::nullopt;
    // Keys the list does not hold are of other entities, of records the followed predicate leaves out,
    // or of records written where this context did not hear of it: a match among them is fetched.
    std::ranges::sort(unlisted);
    const std::optional<std::vector<std::int64_t>> matches =
        d->m_context->fetchPrimaryKeysAmong(request, unlisted);
    if (!matches || !matches->empty())
        return std::nullopt;
    return kept;
}

// The keys of the records the conditions match in the store, as it is after `saves` saves, kept from a
// load they were the request of or read now: a node's members, read once while a search is typed in it.
// None without conditions, while the store alone cannot answer (pending changes), or when a save began
// since `saves`.
const DenseKeySet *FetchedObjectsListModel::sharedMatches(const QList<Predicate> &conditions,
                                                          std::uint64_t saves)
{
    if (conditions.isEmpty())
        return nullptr;
    const FetchRequest &request = d->m_request;
    const FetchedObjectsListModelPrivate::Matches *matches = d->keptMatches(request, conditions, saves);
    if (!matches) {
        FetchRequest asked;
        asked.entityName = request.entityName;
        asked.includesSubentities = request.includesSubentities;
        // Always an AND: the keys of an OR of searches would take in other entities' records.
        asked.predicate = Predicate::andPredicate(conditions);
        const std::optional<std::vector<std::int64_t>> keys = d->m_context->fetchMatchingKeys(asked);
        std::optional<DenseKeySet> set = keys ? DenseKeySet::of(*keys) : std::nullopt;
        if (!set)
            return nullptr;
        matches = &d->keepMatches(
            {request.entityName, request.includesSubentities, conditions, saves, std::move(*set)});
    }
    if (d->m_context->store().saveCount() != saves)
        return nullptr;
    return &matches->keys;
}

// After a load whose content is what the store matches (no pending change, no save meanwhile, no filter
// in memory, no limit), the listed keys are kept as the matches of the request's conditions: a node's
// members for the search typed in it next.
void FetchedObjectsListModel::keepListedMatches(std::uint64_t saves)
{
    const FetchRequest &request = d->m_request;
    if (!request.predicate || d->m_filterPredicate || request.fetchLimit > 0 || d->m_context->hasChanges()
        || d->m_context->parentContext() || d->m_context->store().saveCount() != saves)
        return;
    QList<Predicate> conditions = conjunctsOf(*request.predicate);
    if (d->keptMatches(request, conditions, saves))
        return;
    std::vector<std::int64_t> keys;
    if (d->m_listedKeys.size() == static_cast<size_t>(d->m_objects.size())) {
        keys = d->m_listedKeys;
    } else {
        keys.reserve(static_cast<size_t>(d->m_objects.size()));
        for (const ManagedObject *object : std::as_const(d->m_objects)) {
            if (object->objectID().isTemporary())
                return;
            keys.push_back(object->objectID().primaryKey());
        }
    }
    if (std::optional<DenseKeySet> set = DenseKeySet::of(keys))
        d->keepMatches(
            {request.entityName, request.includesSubentities, std::move(conditions), saves, std::move(*set)});
}

// A long list that is sorted already takes its new content from an unsorted fetch, put in the order the
// objects have in the list, with the few new ones sorted and merged in: the store sorts nothing. Ties go
// by primary key as a sorted fetch breaks them (SortComparator::compareTies). The order is checked while it
// is built; where the list's order no longer holds (a computed key whose values moved), nothing is answered
// and the caller fetches sorted.
std::optional<QList<ManagedObject *>> FetchedObjectsListModel::fetchInListOrder()
{
    const FetchRequest &request = d->m_request;
    if (!d->m_loaded || !d->m_sortedBy || request.sortDescriptors.isEmpty() || request.fetchLimit > 0
        || d->m_objects.size() < fewRows || !sameOrder(*d->m_sortedBy, request.sortDescriptors))
        return std::nullopt;
    FetchRequest unsorted = request;
    unsorted.sortDescriptors.clear();
    const QList<ManagedObject *> found = d->m_context->fetch(unsorted);

    // The sort values of every object found, read once, and the order of two found objects by them.
    const QList<SortDescriptor> &descriptors = request.sortDescriptors;
    const auto width = static_cast<size_t>(descriptors.size());
    std::vector<StoreValue> values;
    values.reserve(static_cast<size_t>(found.size()) * width);
    for (const ManagedObject *object : found)
        for (const SortDescriptor &descriptor : descriptors)
            values.push_back(d->m_context->valueOf(object->record(), descriptor.key));
    const SortComparator comparator(descriptors);
    // The unsorted fetch answers objects not saved yet in their order of insertion: their index is it.
    const auto before = [&](size_t a, size_t b) {
        return comparator.compareReadValues(values.data() + a * width,
                                            values.data() + b * width,
                                            found.at(static_cast<qsizetype>(a))->objectID().primaryKey(),
                                            found.at(static_cast<qsizetype>(b))->objectID().primaryKey(),
                                            static_cast<qsizetype>(a),
                                            static_cast<qsizetype>(b))
               < 0;
    };

    QHash<const ManagedObject *, qsizetype> rows;
    rows.reserve(d->m_objects.size());
    for (qsizetype row = 0; row < d->m_objects.size(); ++row)
        rows.insert(d->m_objects.at(row), row);
    constexpr size_t none = std::numeric_limits<size_t>::max();
    std::vector<size_t> listed(static_cast<size_t>(d->m_objects.size()), none);
    std::vector<size_t> added;
    for (qsizetype index = 0; index < found.size(); ++index) {
        const auto row = rows.constFind(found.at(index));
        if (row == rows.cend())
            added.push_back(static_cast<size_t>(index));
        else
            listed[static_cast<size_t>(*row)] = static_cast<size_t>(index);
    }
    std::vector<size_t> kept;
    kept.reserve(static_cast<size_t>(found.size()));
    for (const size_t index : listed) {
        if (index == none)
            continue;
        if (!kept.empty() && !before(kept.back(), index))
            return std::nullopt;
        kept.push_back(index);
    }
    std::sort(added.begin(), added.end(), before);
    std::vector<size_t> order;
    order.reserve(static_cast<size_t>(found.size()));
    std::merge(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(order), before);
    QList<ManagedObject *> merged;
    merged.reserve(found.size());
    for (const size_t index : order)
        merged.append(found.at(static_cast<qsizetype>(index)));
    return merged;
}

bool FetchedObjectsListModel::forceLoad()
{
    if (!isUsable())
        return false;
    try {
        const bool hadChanges = d->m_context->hasChanges();
        const std::uint64_t saves = d->m_context->store().saveCount();
        std::vector<std::int64_t> keptKeys;
        std::optional<QList<ManagedObject *>> objects = narrowInListOrder(keptKeys);
        if (!objects) {
            keptKeys.clear();
            objects = fetchInListOrder();
        }
        setContent(objects ? std::move(*objects) : d->m_context->fetch(d->m_request));
        if (keptKeys.size() == static_cast<size_t>(d->m_objects.size()))
            d->m_listedKeys = std::move(keptKeys);
        // Each way answers in the order of a sorted fetch (a part of a list in that order keeps it).
        d->m_inFetchOrder = true;
        d->m_sortedBy = d->m_request.sortDescriptors;
        d->m_followed = d->m_request;
        if (!hadChanges)
            keepListedMatches(saves);
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("#store the list of %1 could not be loaded: %2")
                         .arg(d->m_request.entityName, QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

void FetchedObjectsListModel::setContent(QList<ManagedObject *> objects)
{
    if (d->m_filterPredicate && d->m_context) {
        const PredicateEvaluator evaluator(d->m_context->computedValue());
        objects.removeIf([&](ManagedObject *object) {
            return !evaluator.evaluate(*d->m_filterPredicate, object->record());
        });
    }
    beginResetModel();
    d->m_objects = std::move(objects);
    d->m_listedKeys.clear();
    d->m_sortedBy.reset();
    d->m_loaded = true;
    ++d->m_reloadCount;
    endResetModel();
}

void FetchedObjectsListModel::invalidate()
{
    d->m_invalidated = true;
    for (const auto &connection : std::as_const(d->m_connections))
        disconnect(connection);
    d->m_connections.clear();
    beginResetModel();
    d->m_objects.clear();
    d->m_listedKeys.clear();
    d->m_context = nullptr;
    endResetModel();
}

bool FetchedObjectsListModel::belongs(ManagedObject *object) const
{
    if (object->isDeleted())
        return false;
    const EntityDescription *entity = object->context()->model().entity(d->m_request.entityName);
    if (!entity)
        return false;
    const StoreRecord &record = object->record();
    if (d->m_request.includesSubentities ? !record.entity().isKindOf(*entity) : &record.entity() != entity)
        return false;
    try {
        const PredicateEvaluator evaluator(object->context()->computedValue());
        return (!d->m_request.predicate || evaluator.evaluate(*d->m_request.predicate, record))
               && (!d->m_filterPredicate || evaluator.evaluate(*d->m_filterPredicate, record));
    } catch (const std::exception &error) {
        zqLogWarning(
            QStringLiteral("#store a list predicate failed: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

// The row before the first listed object that sorts after this one, ties broken as a sorted fetch breaks
// them, so that the list keeps the order the next reload checks. Among objects not saved yet, the one
// placed counts as the newest.
int FetchedObjectsListModel::insertionRow(ManagedObject *object) const
{
    const SortComparator comparator(
        d->m_request.sortDescriptors,
        [this](const StoreRecord &record, const QString &key) { return d->m_context->valueOf(record, key); });
    const std::int64_t key = object->objectID().primaryKey();
    const auto position = std::upper_bound(
        d->m_objects.begin(),
        d->m_objects.end(),
        object,
        [&](ManagedObject *placed, ManagedObject *listed) {
            const int order = comparator.compare(placed->record(), listed->record());
            return (order != 0 ? order : comparator.compareTies(key, listed->objectID().primaryKey(), 1, 0))
                   < 0;
        });
    return static_cast<int>(position - d->m_objects.begin());
}

void FetchedObjectsListModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    d->m_objects.removeAt(row);
    d->m_listedKeys.clear();
    endRemoveRows();
}

// Puts a changed object where it now belongs: out of the list, into it, to its new place, or left
// where it is with its row reported changed.
void FetchedObjectsListModel::place(ManagedObject *object)
{
    d->m_listedKeys.clear();
    const int row = static_cast<int>(d->m_objects.indexOf(object));
    const bool wanted = belongs(object);
    if (row < 0) {
        if (wanted) {
            const int at = insertionRow(object);
            beginInsertRows({}, at, at);
            d->m_objects.insert(at, object);
            endInsertRows();
        }
        return;
    }
    if (!wanted) {
        removeRow(row);
        return;
    }
    d->m_objects.removeAt(row);
    const int at = insertionRow(object);
    d->m_objects.insert(row, object);
    if (at == row) {
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
        return;
    }
    // beginMoveRows counts the destination before the row is taken out.
    const int destination = at > row ? at + 1 : at;
    beginMoveRows({}, row, row, {}, destination);
    d->m_objects.removeAt(row);
    d->m_objects.insert(at, object);
    endMoveRows();
}

void FetchedObjectsListModel::contextChanged(const ObjectsDidChangeEvent &event)
{
    d->m_keptMatches.clear();
    if (!isUsable() || !d->m_loaded)
        return;
    for (const ChangeSet &set : event.changeSets) {
        if (!set.inserted.empty() || !set.updated.empty() || !set.refreshed.empty())
            d->m_inFetchOrder = false;
        for (const DeletedObject &deleted : set.deleted)
            if (const int row = static_cast<int>(d->m_objects.indexOf(deleted.object)); row >= 0)
                removeRow(row);
        for (ManagedObject *object : set.inserted)
            place(object);
        for (const ObjectChange &change : set.updated)
            place(change.object);
        for (ManagedObject *object : set.refreshed)
            place(object);
    }
}

QModelIndex FetchedObjectsListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= d->m_objects.size())
        return {};
    return createIndex(row, column);
}

QModelIndex FetchedObjectsListModel::parent(const QModelIndex &) const
{
    return {};
}

int FetchedObjectsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(d->m_objects.size());
}

int FetchedObjectsListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant FetchedObjectsListModel::data(const QModelIndex &index, int role) const
{
    ManagedObject *object = index.isValid() ? d->m_objects.value(index.row()) : nullptr;
    if (!object)
        return {};
    if (role == ObjectRole)
        return QVariant::fromValue(static_cast<void *>(object));
    if (role == Qt::DisplayRole && object->record().hasKey(d->m_displayKey))
        return object->record().value(d->m_displayKey).toVariant();
    return {};
}
