// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectsDidChangeEvent.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class DenseKeySet;
class FetchedObjectsListModelPrivate;
class ManagedObject;
class ManagedObjectContext;

// A flat list of the objects of one entity in a main-queue context, for views: the objects the fetch
// predicate selects (unsaved changes included) that also pass the filter predicate, judged in memory,
// in the order of the sort descriptors. It follows the context's change notifications row by row
// (inserts, removals, moves, changed rows) and reloads only when asked to or when the context resets.
//
// It is usable while it has a context and is not invalidated; an unusable list fetches nothing. One
// column; the display role shows the display key ("title" unless set). Main thread.
class FetchedObjectsListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { ObjectRole = Qt::UserRole + 1 };

    explicit FetchedObjectsListModel(QObject *parent = nullptr);
    ~FetchedObjectsListModel() override;

    void setContext(ManagedObjectContext *context);
    void setEntityName(const QString &entityName);
    void setFetchPredicate(const std::optional<Predicate> &predicate);
    void setFilterPredicate(const std::optional<Predicate> &predicate);
    void setSortDescriptors(const QList<SortDescriptor> &descriptors);

    void setDisplayKey(const QString &key);

    // Also false once the context's store was removed (a closed library).
    bool isUsable() const;

    bool isInvalidated() const;

    // Loads the content now, synchronously; false (and nothing fetched) when unusable or the fetch fails.
    bool forceLoad();

    // Drops the content and the context for good: nothing is fetched after this.
    void invalidate();

    const QList<ManagedObject *> &objects() const;

    ManagedObject *objectAt(int row) const;

    // How many times the content was loaded as a whole.
    int reloadCount() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    ManagedObjectContext *context() const;

    // The request forceLoad() runs: entity, fetch predicate and sort descriptors.
    const FetchRequest &fetchRequest() const;

    // Makes the objects the content, narrowed by the filter predicate, for a subclass that fetched them
    // itself. Throws StoreError when the filter predicate cannot be evaluated; the content is then kept.
    void setContent(QList<ManagedObject *> objects);

private:
    std::optional<QList<ManagedObject *>> narrowInListOrder(std::vector<std::int64_t> &keptKeys);
    const DenseKeySet *sharedMatches(const QList<Predicate> &conditions, std::uint64_t saves);
    void keepListedMatches(std::uint64_t saves);
    std::optional<QList<ManagedObject *>> fetchInListOrder();
    void contextChanged(const ObjectsDidChangeEvent &event);
    bool belongs(ManagedObject *object) const;
    int insertionRow(ManagedObject *object) const;
    void removeRow(int row);
    void place(ManagedObject *object);

    std::unique_ptr<FetchedObjectsListModelPrivate> d;
};
