// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ManagedObjectContext;
class QObject;
class ZRLibraryRecords;

// How a merge ended: merged, or stopped before the documents changed (the reason is in the log).
enum class ZRMergeResult { merged, libraryGone, targetNotFound, sourceNotFound, unreadablePdf, storeFailed };

// Appends the PDF pages of the sources, in order, to the target's and gives the target the union of their
// tags, then moves the sources to the trash. Every PDF is read before anything changes: a merge that
// cannot read one of them, or store or save the result, changes no document and leaves no new file behind.
// Runs on a private child of the library's main context (its queue is entered here); the changes reach
// the main context and the store with the final save. Any thread but the main one.
ZRMergeResult zrMergeDocuments(ManagedObjectContext &context,
                               const QString &targetUid,
                               const QStringList &sourceUids);

// Queues the merge on the library's import queue, so that it waits for the imports queued before it; done
// runs on the main thread with the result unless the context object is gone. False when the library has
// no import module to queue on.
bool zrQueueMerge(const std::shared_ptr<ZRLibraryRecords> &library,
                  const QString &targetUid,
                  const QStringList &sourceUids,
                  QObject *context,
                  std::function<void(ZRMergeResult)> done);
