#include "platform/store/FetchedObjectsListModel.h"

#include "foundation/ZqLogger.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/SortComparator.h"

#include <QSet>

FetchedObjectsListModel::FetchedObjectsListModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void FetchedObjectsListModel::setContext(ManagedObjectContext *context)
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    beginResetModel();
    m_objects.clear();
    m_loaded = false;
    m_context = m_invalidated ? nullptr : context;
    endResetModel();
    if (!m_context)
        return;
    m_connections.append(connect(m_context,
                                 &ManagedObjectContext::objectsDidChange,
                                 this,
                                 &FetchedObjectsListModel::contextChanged));
    m_connections.append(connect(m_context, &ManagedObjectContext::didReset, this, [this] {
        if (m_loaded)
            forceLoad();
    }));
}

void FetchedObjectsListModel::setEntityName(const QString &entityName)
{
    m_request.entityName = entityName;
}

void FetchedObjectsListModel::setFetchPredicate(const std::optional<Predicate> &predicate)
{
    m_request.predicate = predicate;
}

void FetchedObjectsListModel::setFilterPredicate(const std::optional<Predicate> &predicate)
{
    m_filterPredicate = predicate;
}

void FetchedObjectsListModel::setSortDescriptors(const QList<SortDescriptor> &descriptors)
{
    m_request.sortDescriptors = descriptors;
}

ManagedObjectContext *FetchedObjectsListModel::context() const
{
    return m_context;
}

bool FetchedObjectsListModel::isUsable() const
{
    return !m_invalidated && m_context && !m_context->store().isRemoved();
}

bool FetchedObjectsListModel::forceLoad()
{
    if (!isUsable())
        return false;
    try {
        setContent(m_context->fetch(m_request));
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("#store the list of %1 could not be loaded: %2")
                         .arg(m_request.entityName, QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

void FetchedObjectsListModel::setContent(QList<ManagedObject *> objects)
{
    if (m_filterPredicate && m_context) {
        const PredicateEvaluator evaluator(m_context->computedValue());
        objects.removeIf(
            [&](ManagedObject *object) { return !evaluator.evaluate(*m_filterPredicate, object->record()); });
    }
    beginResetModel();
    m_objects = std::move(objects);
    m_loaded = true;
    ++m_reloadCount;
    endResetModel();
}

void FetchedObjectsListModel::invalidate()
{
    m_invalidated = true;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    beginResetModel();
    m_objects.clear();
    m_context = nullptr;
    endResetModel();
}

bool FetchedObjectsListModel::belongs(ManagedObject *object) const
{
    if (object->isDeleted())
        return false;
    const EntityDescription *entity = object->context()->model().entity(m_request.entityName);
    if (!entity)
        return false;
    const StoreRecord &record = object->record();
    if (m_request.includesSubentities ? !record.entity().isKindOf(*entity) : &record.entity() != entity)
        return false;
    try {
        const PredicateEvaluator evaluator(object->context()->computedValue());
        return (!m_request.predicate || evaluator.evaluate(*m_request.predicate, record))
               && (!m_filterPredicate || evaluator.evaluate(*m_filterPredicate, record));
    } catch (const std::exception &error) {
        zqLogWarning(
            QStringLiteral("#store a list predicate failed: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

int FetchedObjectsListModel::insertionRow(ManagedObject *object) const
{
    const SortComparator comparator(
        m_request.sortDescriptors,
        [this](const StoreRecord &record, const QString &key) { return m_context->valueOf(record, key); });
    const auto position =
        std::upper_bound(m_objects.begin(), m_objects.end(), object, [&](ManagedObject *a, ManagedObject *b) {
            return comparator.compare(a->record(), b->record()) < 0;
        });
    return static_cast<int>(position - m_objects.begin());
}

void FetchedObjectsListModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    m_objects.removeAt(row);
    endRemoveRows();
}

// Puts a changed object where it now belongs: out of the list, into it, to its new place, or left
// where it is with its row reported changed.
void FetchedObjectsListModel::place(ManagedObject *object)
{
    const int row = static_cast<int>(m_objects.indexOf(object));
    const bool wanted = belongs(object);
    if (row < 0) {
        if (wanted) {
            const int at = insertionRow(object);
            beginInsertRows({}, at, at);
            m_objects.insert(at, object);
            endInsertRows();
        }
        return;
    }
    if (!wanted) {
        removeRow(row);
        return;
    }
    m_objects.removeAt(row);
    const int at = insertionRow(object);
    m_objects.insert(row, object);
    if (at == row) {
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
        return;
    }
    // beginMoveRows counts the destination before the row is taken out.
    const int destination = at > row ? at + 1 : at;
    beginMoveRows({}, row, row, {}, destination);
    m_objects.removeAt(row);
    m_objects.insert(at, object);
    endMoveRows();
}

void FetchedObjectsListModel::contextChanged(const ObjectsDidChangeEvent &event)
{
    if (!isUsable() || !m_loaded)
        return;
    for (const ChangeSet &set : event.changeSets) {
        for (const DeletedObject &deleted : set.deleted)
            if (const int row = static_cast<int>(m_objects.indexOf(deleted.object)); row >= 0)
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
    if (parent.isValid() || column != 0 || row < 0 || row >= m_objects.size())
        return {};
    return createIndex(row, column);
}

QModelIndex FetchedObjectsListModel::parent(const QModelIndex &) const
{
    return {};
}

int FetchedObjectsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_objects.size());
}

int FetchedObjectsListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant FetchedObjectsListModel::data(const QModelIndex &index, int role) const
{
    ManagedObject *object = index.isValid() ? m_objects.value(index.row()) : nullptr;
    if (!object)
        return {};
    if (role == ObjectRole)
        return QVariant::fromValue(static_cast<void *>(object));
    if (role == Qt::DisplayRole && object->record().hasKey(m_displayKey))
        return object->record().value(m_displayKey).toVariant();
    return {};
}
