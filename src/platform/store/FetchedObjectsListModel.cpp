// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchedObjectsListModel.h"

#include "foundation/ZqLogger.h"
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

// What the new predicate adds to the one a list's content matches, when it matches no record the
// followed one leaves out (a search typed on, one more condition) or the list holds every record of its
// entity: the new predicate without the conditions it shares with the followed one, which every listed
// object meets. None otherwise.
std::optional<Predicate> addedConditions(const std::optional<Predicate> &followed,
                                         const std::optional<Predicate> &predicate)
{
    if (!predicate)
        return std::nullopt;
    if (!followed)
        return predicate;
    if (!predicateImplies(*predicate, *followed))
        return std::nullopt;
    const auto conjuncts = [](const Predicate &p) {
        return p.kind() == Predicate::Kind::andPredicate ? p.subpredicates() : QList<Predicate>{p};
    };
    QList<Predicate> added = conjuncts(*predicate);
    const QList<Predicate> met = conjuncts(*followed);
    added.removeIf([&met](const Predicate &condition) {
        return std::ranges::any_of(met, [&condition](const Predicate &m) { return m.isSameTree(condition); });
    });
    if (added.isEmpty())
        return std::nullopt;
    return added.size() == 1 ? added.constFirst() : Predicate::andPredicate(added);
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

// A long sorted list whose new content it holds already (a search typed on, a narrower filter) keeps
// the objects the store still matches, in the order they have: only keys are read, no object is looked
// up and nothing is compared. When the new predicate only narrows the one the list follows, only the
// conditions it adds are asked for; otherwise the whole request is, and nothing is answered when a
// match is not listed. Sort keys computed in memory may have moved without a change of their object,
// so such lists take the way below, which checks the order; nothing is answered either when the store
// alone cannot decide the content (pending changes). `keptKeys` gets the keys of the objects answered,
// row by row, for the next narrowing; none when an id among them is temporary.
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
    const std::optional<Predicate> added =
        sameRecords ? addedConditions(followed.predicate, request.predicate) : std::nullopt;
    // A wider request (back to all documents, a letter taken back) matches what the list holds and more:
    // reading all its keys first only to find that out would double the cost of the load.
    if (!added && sameRecords && widens(followed.predicate, request.predicate))
        return std::nullopt;
    if (added)
        keysRequest.predicate = added;
    std::optional<std::vector<std::int64_t>> keys =
        added ? d->m_context->fetchMatchingKeys(keysRequest) : d->m_context->fetchPrimaryKeys(keysRequest);
    if (!keys)
        return std::nullopt;
    // The keys as bits from the smallest one: a library's keys are dense (a new row takes the next one);
    // keys spread far apart are left to the ways below.
    const auto [smallest, largest] =
        std::ranges::minmax(keys->empty() ? std::vector<std::int64_t>{0} : *keys);
    const auto span = static_cast<std::uint64_t>(largest - smallest) + 1;
    if (span > 32 * keys->size() + 4096)
        return std::nullopt;
    std::vector<bool> matching(span, false);
    for (const std::int64_t key : *keys)
        matching[static_cast<size_t>(key - smallest)] = true;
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
        if (key < smallest || key > largest || !matching[static_cast<size_t>(key - smallest)])
            continue;
        // Taken, so that what is left are the matches the list does not hold.
        matching[static_cast<size_t>(key - smallest)] = false;
        kept.append(object);
        keptKeys.push_back(key);
    }
    // A temporary id's key changes when its object is saved.
    if (!allPermanent)
        keptKeys.clear();
    std::vector<std::int64_t> unlisted;
    for (const std::int64_t key : *keys) {
        if (matching[static_cast<size_t>(key - smallest)]) {
            matching[static_cast<size_t>(key - smallest)] = false;
            unlisted.push_back(key);
        }
    }
    if (unlisted.empty())
        return kept;
    if (!added)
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
