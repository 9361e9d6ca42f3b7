// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <shared_mutex>

// The stored bytes of DataRegistry: reads share the lock, writes take it alone.
class DataRegistryPrivate
{
public:
    mutable std::shared_mutex lock;
    QHash<QString, QByteArray> dataStore;
};
