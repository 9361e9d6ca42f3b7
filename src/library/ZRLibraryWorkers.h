// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/LibraryState.h"
#include "model/ZqDocumentLibrary.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DocumentSchema;
class DuplicateCache;
class ManagedObjectContext;
class StoreRecord;
class ZqLibrarySyncState;

// The workers role: what work on other threads (import and page operations, the local web server, the
// plug-in bridge's queue) may use of a library. Thread contract: ANY THREAD; nothing here hands out the
// main-queue context. A worker holds this role weakly, locks it for the length of one piece of work, and
// takes a private worker context, which it gets only while the library is ready.
class ZRLibraryWorkers : public ZqDocumentLibrary
{
public:
    ~ZRLibraryWorkers() override = default;

    // Read under the state lock.
    virtual LibraryState libraryState() const = 0;
    virtual const QString &uid() const = 0;

    // A new private-queue child of the main-queue context, for one piece of work; null unless the
    // library is ready (starting, closing or closed). Its save reaches the main context only. The closing
    // waits for every worker context to go (a bounded wait, after which the database stays alive until
    // the last one has gone); let it go as soon as the work is done.
    virtual std::shared_ptr<ManagedObjectContext> makeWorkerContext() = 0;
    // Saves the worker context into the main-queue context, then that into the store on the main queue,
    // in one save with the workers that save at the same time; false with the reason when either save
    // fails (the changes stay in the main context then).
    virtual bool saveWorkerContext(ManagedObjectContext &worker, QString *failure) = 0;
    // The same without waiting for the store: the worker's changes are in the main context when it
    // returns, and its save into the store begins before anything this thread queues on the main thread
    // afterwards, grouped with the saves asked for meanwhile. False with the reason only when the
    // worker's save fails; a failed store save keeps the changes in the main context for the next one.
    virtual bool saveWorkerContextSoon(ManagedObjectContext &worker, QString *failure) = 0;

    // Copies of the settings records' values as last read on the main thread; null before that.
    virtual std::shared_ptr<const StoreRecord> settingsShareSnapshot() const = 0;
    virtual std::shared_ptr<const StoreRecord> settingsLocalSnapshot() const = 0;
    // The sync state while the library has a sync manager.
    virtual std::shared_ptr<ZqLibrarySyncState> sync() const = 0;
    // Which document holds a file of given content; as long-lived as the library, guarded by its own lock.
    virtual DuplicateCache &duplicatesCache() = 0;

    // Asset reads: the plain bytes of an asset, a private temporary plain copy of it, and the temporary
    // copies of a document's files.
    virtual std::optional<QByteArray> zqAssetDataForUrl(const QString &assetUrl) = 0;
    virtual std::optional<QUrl> zqAssetLocalFileUrl(const std::optional<QString> &assetUrl) = 0;
    virtual std::optional<QUrl> zqAssetTmpUrl(const DocumentSchema &document) const = 0;
    virtual std::optional<QUrl> zqAssetOriginalTmpUrl(const DocumentSchema &document) const = 0;
    // The relative path of asset `index` of the client; none for an invalid client id or index.
    virtual std::optional<QStringList> assetFilePath(const QString &clientId, qint64 index) const = 0;
    // The library's temporary folder, created private when missing; none after a warning on failure.
    virtual std::optional<QUrl> getTmpFolder() = 0;
};

// After saveWorkerContext() failed: true when only the main context's save into the store failed, so that
// the worker's changes wait in the main context for its next save; false when they never left the worker.
// Takes the worker's queue.
bool zqWorkerChangesKeptForNextSave(ManagedObjectContext &worker);
