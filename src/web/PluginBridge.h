// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/VueWebContext.h"
#include "web/ZqPlugin.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ManagedObject;
class ZRLibraryWorkers;
class ManagedObjectContext;
class Predicate;

// Lends the web app the library's records: GET /all answers every record that is not deleted (archived
// ones included), an empty list without a library, and the error 503 while the library is not ready
// (opening or closing); GET /updates the records whose uids the web view collected since the previous
// call, deleted ones included. /all is built on a private child context of the library, on a worker, and
// written record by record; /updates takes the collected uids and empties the set in one step, and puts
// them back when it cannot answer. Routes on the REST queue, which hand their work to the main thread;
// set up on the main thread.
class PluginBridge : public ZqPlugin<VueWebContext>, public std::enable_shared_from_this<PluginBridge>
{
public:
    // How the records are fetched; none when the fetch failed. Replaceable for tests of a failing store.
    using RecordFetch = std::function<std::optional<QList<ManagedObject *>>(ManagedObjectContext &context,
                                                                            const Predicate &predicate)>;

    // SQLite refuses a statement with more bound variables than its limit (999 in older builds): the uids
    // of one "uid IN" list stay below it.
    static constexpr int uidsPerFetch = 500;

    explicit PluginBridge(VueWebContext *context, RecordFetch fetch = {});

    void setupPlugin() override;

    // The routes' answers; the plug-in is looked up on the main thread, and one gone by then answers 404.
    // Any thread.
    static void handleAllRequest(const std::weak_ptr<PluginBridge> &plugin,
                                 const std::shared_ptr<AppRESTOperation> &operation);
    static void handleUpdatesRequest(const std::weak_ptr<PluginBridge> &plugin,
                                     const std::shared_ptr<AppRESTOperation> &operation);

private:
    // Reads and writes every record in worker contexts of the library, in parts at once; on a worker.
    static void answerAll(std::shared_ptr<ZRLibraryWorkers> library,
                          const RecordFetch &fetch,
                          const std::shared_ptr<AppRESTOperation> &operation);

    // The JSON array of the records whose uids were collected; none (and the uids put back) when the
    // fetch failed. Main thread.
    std::optional<QByteArray> takeUpdates();

    RecordFetch m_fetch;
};
