// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/StoreValue.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class ManagedObject;

// Where the changes of a change set come from: made in this process, or merged from a child's save made
// in remote-change mode (applying what another machine synced).
enum class ChangeOrigin { local, remote };

// One changed object with the values its changed keys had before (the first old value since the last
// notification, per key).
struct ObjectChange {
    ManagedObject *object = nullptr;
    QHash<QString, StoreValue> oldValues;
    // The computed keys whose values derive from the changed keys (sorted, no old values).
    QStringList computedKeys;
};

// A deleted object as it was: the object (valid until its context saves or resets), its id, its uid and
// its last values, so that observers can still say what went away.
struct DeletedObject {
    ManagedObject *object = nullptr;
    ObjectID objectID;
    QString entityName;
    QString uid;
    QHash<QString, StoreValue> lastValues;
};

// The changes of one origin in one notification.
struct ChangeSet {
    ChangeOrigin origin = ChangeOrigin::local;
    QList<ManagedObject *> inserted;
    QList<ObjectChange> updated;
    QList<ManagedObject *> refreshed;
    QList<DeletedObject> deleted;

    bool isEmpty() const
    {
        return inserted.isEmpty() && updated.isEmpty() && refreshed.isEmpty() && deleted.isEmpty();
    }
};

// What a context's processing of pending changes reports: one change set per origin that had changes,
// local first.
struct ObjectsDidChangeEvent {
    QList<ChangeSet> changeSets;

    bool isEmpty() const { return changeSets.isEmpty(); }
};

// What a save wrote (into the parent, or into the store for the root context).
struct DidSaveEvent {
    QList<ObjectID> inserted;
    QList<ObjectID> updated;
    QList<ObjectID> deleted;
};

Q_DECLARE_METATYPE(ObjectsDidChangeEvent)
Q_DECLARE_METATYPE(DidSaveEvent)
