// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginBridge.h"

#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqReleaseOnMainThread.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/BaseSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/AllRecordsParts.h"
#include "web/AllRecordsStream.h"
#include "web/WebRecordJson.h"

#include <QThreadPool>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

const QString jsonType = u"application/json"_s;
// Service Unavailable: the page may ask again.
constexpr int notReadyStatus = 503;

std::optional<QList<ManagedObject *>> fetchRecords(ManagedObjectContext &context, const Predicate &predicate)
{
    return zqFetchRecordObjects(context,
                                QString::fromLatin1(BaseSchema::entityName),
                                predicate,
                                std::nullopt);
}

} // namespace

PluginBridge::PluginBridge(VueWebContext *context, RecordFetch fetch)
    : ZqPlugin(context)
    , m_fetch(fetch ? std::move(fetch) : RecordFetch(fetchRecords))
{
}

void PluginBridge::setupPlugin()
{
    VueWebContext *context = this->context();
    if (!context)
        return;
    // The plug-in is looked up on the main thread only: the REST queue never holds it.
    const std::weak_ptr<PluginBridge> weak = weak_from_this();
    context->restRoutes()[u"GET_/all"_s] = [weak](const std::shared_ptr<AppRESTOperation> &operation) {
        handleAllRequest(weak, operation);
    };
    context->restRoutes()[u"GET_/updates"_s] = [weak](const std::shared_ptr<AppRESTOperation> &operation) {
        handleUpdatesRequest(weak, operation);
    };
}

void PluginBridge::handleAllRequest(const std::weak_ptr<PluginBridge> &plugin,
                                    const std::shared_ptr<AppRESTOperation> &operation)
{
    // Only the library is looked up on the main thread; fetching and writing a library of 100,000 records
    // happen on a worker, in a worker context, so the window stays responsive. The closing waits for that
    // context, and a library that is not ready hands out none.
    zqHandToMainThread(
        plugin,
        [operation](PluginBridge &bridge) {
            VueWebContext *context = bridge.context();
            const std::shared_ptr<ZRLibraryRecords> records = context ? context->webLibrary() : nullptr;
            zqWorkerPool()->start([library = records ? records->workers() : nullptr,
                                   fetch = bridge.m_fetch,
                                   operation]() mutable { answerAll(std::move(library), fetch, operation); });
        },
        [operation] { operation->responseError(u"No data found"_s, 404); });
}

void PluginBridge::answerAll(std::shared_ptr<ZRLibraryWorkers> library,
                             const RecordFetch &fetch,
                             const std::shared_ptr<AppRESTOperation> &operation)
{
    if (!library) {
        if (!operation->isCancelled())
            operation->sendAnswer(WebRecordArrayWriter().finish(), jsonType, {}, 200);
        return;
    }
    // Every part's context is made before any is read, so that a closing that begins meanwhile waits for
    // all of them.
    std::vector<AllRecordsPart> parts(allRecordsPartCount);
    for (size_t index = 0; index < parts.size(); ++index) {
        parts[index].predicate = allRecordsPartPredicate(index);
        parts[index].snapshot = library->makeWorkerContext();
        // A library that is opening or closing has records it cannot lend now: an empty list would show
        // the page an empty library.
        if (!parts[index].snapshot) {
            parts.clear();
            operation->responseError(u"The library is not ready"_s, notReadyStatus);
            zqReleaseOnMainThread(std::move(library));
            return;
        }
    }
    // The answer goes as it is written; its end goes before the worker contexts let go of their records,
    // which takes a while of its own.
    AllRecordsStream stream(parts.size(),
                            [&operation](const QByteArray &bytes) { operation->sendAnswerPart(bytes); });
    readAllRecordsParts(parts, stream, fetch, *operation);
    if (!operation->isCancelled()) {
        if (std::ranges::any_of(parts, [](const AllRecordsPart &part) { return part.failed; })) {
            operation->responseError(u"No data found"_s, 404);
        } else {
            stream.finish();
            operation->finishAnswerInParts(jsonType);
        }
    }
    parts.clear();
    // The library belongs to the main thread and is released there.
    zqReleaseOnMainThread(std::move(library));
}

void PluginBridge::handleUpdatesRequest(const std::weak_ptr<PluginBridge> &plugin,
                                        const std::shared_ptr<AppRESTOperation> &operation)
{
    zqHandToMainThread(
        plugin,
        [operation](PluginBridge &bridge) {
            const std::optional<QByteArray> bytes = bridge.takeUpdates();
            if (operation->isCancelled())
                return;
            if (!bytes) {
                operation->responseError(u"No data found"_s, 404);
                return;
            }
            operation->sendAnswer(*bytes, jsonType, {}, 200);
        },
        [operation] { operation->responseError(u"No data found"_s, 404); });
}

std::optional<QByteArray> PluginBridge::takeUpdates()
{
    VueWebContext *context = this->context();
    const std::shared_ptr<ZRLibraryRecords> library = context ? context->webLibrary() : nullptr;
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    WebRecordArrayWriter writer;
    if (!moc)
        return writer.finish();
    const QSet<QString> taken = context->changedUids().take();
    const QStringList uids(taken.cbegin(), taken.cend());
    for (qsizetype start = 0; start < uids.size(); start += uidsPerFetch) {
        QList<StoreValue> chunk;
        for (const QString &uid : uids.mid(start, uidsPerFetch))
            chunk.append(StoreValue(uid));
        const std::optional<QList<ManagedObject *>> records =
            m_fetch(*moc, Predicate::fromFormat(u"uid IN %@"_s, {PredicateArgument(chunk)}));
        if (!records) {
            // The page asks again on the next announcement; the changes it has not seen wait for it.
            zqLogWarning(
                u"#web The changed records could not be fetched; %1 uids wait for the next request"_s.arg(
                    taken.size()));
            context->changedUids().restore(taken);
            return std::nullopt;
        }
        for (ManagedObject *record : *records)
            writer.append(record);
    }
    return writer.finish();
}
