// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

class ManagedObject;
class ManagedObjectContext;

// The records of an entity that are not deleted, by uid, fetched in one request for a reader of many
// documents that name them (an export); of several records with one uid the first is kept, as a lookup of
// the uid finds it. Empty for a closed store. On the context's queue.
QHash<QString, ManagedObject *> zqLiveRecordsByUid(ManagedObjectContext &context, const QString &entityName);
