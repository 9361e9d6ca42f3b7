// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/FetchedObjectsListModel.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

// The state of a list: its context and requests, its objects and whether they were loaded.
class FetchedObjectsListModelPrivate
{
public:
    QPointer<ManagedObjectContext> m_context;
    FetchRequest m_request;
    std::optional<Predicate> m_filterPredicate;
    QString m_displayKey = QStringLiteral("title");
    QList<ManagedObject *> m_objects;
    // The order the objects were fetched in, while the list keeps it (changes are placed by it).
    std::optional<QList<SortDescriptor>> m_sortedBy;
    bool m_invalidated = false;
    bool m_loaded = false;
    int m_reloadCount = 0;
    QList<QMetaObject::Connection> m_connections;
};
