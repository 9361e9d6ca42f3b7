// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AppRESTHandler.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqOperationQueue.h"

using namespace Qt::StringLiterals;

// Wraps each task in an operation that holds the route table weakly, puts it on the queue and
// keeps only a weak reference, through which a later stop can reach it. The queue and the routes
// decide how long a request lives, not this list. Destruction cancels first and lets go of the
// table afterwards.
AppRESTHandler::AppRESTHandler()
    : m_routes(std::make_shared<AppRESTRouteTable>())
    , m_queue(std::make_unique<ZqOperationQueue>(u"AppRESTHandler"_s))
{
}

AppRESTHandler::~AppRESTHandler()
{
    zqLogDebug(u"#deinit AppRESTHandler"_s);
    stopAll();
    // Requests still running keep the table they locked; the rest find it gone.
    m_routes.reset();
}

void AppRESTHandler::start(const std::shared_ptr<AppRESTTask> &task)
{
    // Drops the entries of requests that are gone, so the list does not grow with every request
    // ever started.
    std::erase_if(m_requests,
                  [](const std::weak_ptr<AppRESTOperation> &request) { return request.expired(); });
    auto operation = std::make_shared<AppRESTOperation>(task, m_routes);
    m_requests.push_back(operation);
    m_queue->addOperation(operation);
}

void AppRESTHandler::stop(const AppRESTTask *task)
{
    for (const std::weak_ptr<AppRESTOperation> &held : m_requests) {
        const std::shared_ptr<AppRESTOperation> request = held.lock();
        if (request && request->task().get() == task) {
            request->cancel();
            return;
        }
    }
}

void AppRESTHandler::stopAll()
{
    for (const std::weak_ptr<AppRESTOperation> &held : m_requests) {
        if (const std::shared_ptr<AppRESTOperation> request = held.lock())
            request->cancel();
    }
    m_requests.clear();
}
