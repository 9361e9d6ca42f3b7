// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/DenseKeySetPrivate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/FetchedObjectsListModel.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The state of a list: its context and requests, its objects and whether they were loaded.
class FetchedObjectsListModelPrivate
{
public:
    QPointer<ManagedObjectContext> m_context;
    FetchRequest m_request;
    std::optional<Predicate> m_filterPredicate;
    QString m_displayKey = QStringLiteral("title");
    QList<ManagedObject *> m_objects;
    // The primary keys of the objects, row by row, when a narrowing load listed them (permanent ids only);
    // empty otherwise, and emptied by every other change of the rows. The next narrowing reads them
    // instead of every object's id.
    std::vector<std::int64_t> m_listedKeys;
    // The order the objects were fetched in, while the list keeps it (changes are placed by it).
    std::optional<QList<SortDescriptor>> m_sortedBy;
    // The request the content was loaded for and follows (while m_sortedBy is set).
    FetchRequest m_followed;
    // Whether the listed order is the one a sorted fetch gives, ties included: true after a load, false
    // once a change placed objects (placed among ties, an object may stand before smaller keys).
    bool m_inFetchOrder = false;

    // The keys of the records some conditions match in the store after `saves` saves (see
    // FetchedObjectsListModel::sharedMatches()), the most recently used first: those of a node outlive
    // the loads of the searches typed in it. Dropped with every change the context reports.
    struct Matches {
        QString entityName;
        bool includesSubentities = false;
        QList<Predicate> conditions;
        std::uint64_t saves = 0;
        DenseKeySet keys;
    };

    static constexpr size_t keptMatchesCount = 4;
    std::vector<Matches> m_keptMatches;

    // The kept matches of the request's entity and these conditions (the same trees), now the most
    // recently used; none when not kept. Matches of an earlier state of the store are let go.
    const Matches *keptMatches(const FetchRequest &request,
                               const QList<Predicate> &conditions,
                               std::uint64_t saves);
    const Matches &keepMatches(Matches matches);
    bool m_invalidated = false;
    bool m_loaded = false;
    int m_reloadCount = 0;
    QList<QMetaObject::Connection> m_connections;
};
