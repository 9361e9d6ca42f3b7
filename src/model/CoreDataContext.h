// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The context operations every reader and writer of a library goes through. Each runs its work on the
// context's own queue and waits (inline when called on that queue), so it may be called from any thread.
// None throws: failures are logged as warnings and answered as an empty list, 0 or false.

// A private-queue child of the context: no undo manager, the property-object-trump merge policy. Every
// background task of a library works in one of these.
std::unique_ptr<ManagedObjectContext> zqMakePrivateContext(ManagedObjectContext &context);

// The objects of the entity; the setup block shapes the new request on the calling thread.
QList<ManagedObject *> zqFetch(ManagedObjectContext &context,
                               const QString &entityName,
                               const std::function<void(FetchRequest &)> &setupBlock);
// The objects of the entity matching the predicate (none: all of them).
QList<ManagedObject *> zqFetch(ManagedObjectContext &context,
                               const QString &entityName,
                               const std::optional<Predicate> &predicate);
QList<ManagedObject *> zqFetchRequest(ManagedObjectContext &context, const FetchRequest &request);
// Objects of the entity itself matching the predicate; sub-entities are not counted.
std::int64_t zqCount(ManagedObjectContext &context,
                     const QString &entityName,
                     const std::optional<Predicate> &predicate);

// Saves unless the store is gone; true when nothing had to be saved or the save succeeded.
bool zqSaveAndHandleError(ManagedObjectContext &context);
// Runs the block and saves, as zqSaveAndHandleError(); the block does not run when the store is gone.
bool zqPerformAndWaitAndSave(ManagedObjectContext &context, const std::function<void()> &block);

// For private children: saves the child into its parent, then the parent into the store (each on its own
// queue; a failed first phase does not stop the second). Failures are only logged.
void zqSaveToParent(ManagedObjectContext &context);
// Forgets every object of the context, on its queue.
void zqResetAndWait(ManagedObjectContext &context);
