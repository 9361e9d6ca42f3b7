// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/AppRESTOperation.h"

#include <memory>
#include <vector>

class ZqOperationQueue;

// The REST routes of one web view and the queue their requests run on, several at once. Plug-ins fill the
// table on the main thread while the view is set up, before the page can ask; it is not locked. Going away
// cancels every request not yet answered. start() and stop() on the main thread.
class AppRESTHandler
{
public:
    AppRESTHandler();
    ~AppRESTHandler();
    AppRESTHandler(const AppRESTHandler &) = delete;
    AppRESTHandler &operator=(const AppRESTHandler &) = delete;

    // Under a route key such as "GET_/env"; a later entry under the same key replaces the earlier one.
    AppRESTRouteTable &handler() { return *m_routes; }

    // Runs the request on the queue and returns at once.
    void start(const std::shared_ptr<AppRESTTask> &task);
    // Cancels the request of that task (the same object) if it has not answered; it then never answers.
    void stop(const AppRESTTask *task);
    // Cancels every request not yet answered, as when the page goes away.
    void stopAll();

private:
    std::shared_ptr<AppRESTRouteTable> m_routes;
    std::unique_ptr<ZqOperationQueue> m_queue;
    // Requests still held by the queue or by a route that answers later; a stop must reach both.
    std::vector<std::weak_ptr<AppRESTOperation>> m_requests;
};
