// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class ZRLibraryRecords;

// How a write-back of a document's file ended: stored and saved, not tried because the library is
// closing or gone, or failed (logged; the document keeps the file it had).
enum class ZRWriteBackResult { stored, skipped, failed };

// Tells the user that a write-back failed: the alert of the two texts' keys. Main thread.
void zrTellWriteBackFailed(const QString &titleKey, const QString &messageKey);

// Queues storing bytes as the document's new file on the library's import queue, behind the imports
// queued before: the file is named name (".pdf" added), the document points at it, and the main context
// is saved so that the change reaches the store and other machines. A failed save of the main context
// puts the document back on its previous file. done runs on the main thread with the result unless the
// context object is gone. False when nothing was queued (no library, import module or uid).
bool zrQueueAssetWriteBack(const std::shared_ptr<ZRLibraryRecords> &library,
                           const QString &uid,
                           const QByteArray &bytes,
                           const QString &name,
                           QObject *context,
                           std::function<void(ZRWriteBackResult)> done);

// For tests only: a hook called on the queue's thread once a queued write-back holds its library and
// before it writes, so that a test can close and let go of the library at that moment. The application
// sets none; set it before queueing and clear it after the queue has run.
void zrSetWriteBackHeldHook(std::function<void()> hook);
