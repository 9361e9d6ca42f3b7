// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqCoreDataManager.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqThrowException.h"
#include "model/ZqCoreDataError.h"
#include "platform/store/ManagedObjectContext.h"

#include <QEventLoop>

#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

ZqCoreDataManager::ZqCoreDataManager(std::shared_ptr<ManagedObjectContext> moc)
    : m_moc(std::move(moc))
{
}

void ZqCoreDataManager::run(const std::function<void(ManagedObjectContext &)> &body)
{
    if (m_closed)
        throw ZqCoreDataError(ZqCoreDataError::Case::managerClosed);

    // Counted before the working context is made: a child context points at the main context, so the
    // closing, which waits for the count to reach zero before the main context may go, must already wait
    // for a body that is still making its child.
    ++m_atomicCounter;

    struct Lower {
        ZqCoreDataManager &manager;

        ~Lower() { manager.bodyEnded(); }
    } lower{*this};

    std::exception_ptr failure;
    try {
        // Tested again under the count: the closing sets the flag and then waits for the count, so a body
        // that finds the flag still clear here is one the closing waits for.
        if (m_closed)
            throw ZqCoreDataError(ZqCoreDataError::Case::managerClosed);
        std::unique_ptr<ManagedObjectContext> child;
        if (!zqIsMainThread())
            child = m_moc->makePrivateChild();
        ManagedObjectContext &context = child ? *child : *m_moc;
        context.performAndWait([&] {
            try {
                body(context);
                QString error;
                if (!context.save(&error))
                    throw ZqThrowException(u"Save failed: "_s + error);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        zqLogWarning(u"CoreData operation failed: "_s + zqDescribe(failure));
        std::rethrow_exception(failure);
    }
}

std::shared_ptr<ManagedObjectContext> ZqCoreDataManager::makeWorkerContext()
{
    if (m_closed)
        return nullptr;
    // Counted first and the flag tested again, as run() does: a context the closing does not wait for
    // must never be made.
    ++m_atomicCounter;
    if (m_closed) {
        bodyEnded();
        return nullptr;
    }
    std::unique_ptr<ManagedObjectContext> child;
    try {
        child = m_moc->makePrivateChild();
    } catch (...) {
        bodyEnded();
        throw;
    }
    return {child.release(), [this](ManagedObjectContext *context) {
                delete context;
                bodyEnded();
            }};
}

void ZqCoreDataManager::bodyEnded()
{
    const std::lock_guard lock(m_idleMutex);
    if (--m_atomicCounter > 0)
        return;
    m_idle.notify_all();
    // Queued: each loop quits once its own thread runs it again, also when it has not started yet.
    for (QEventLoop *loop : m_idleLoops)
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void ZqCoreDataManager::waitUntilIdle() const
{
    if (!zqIsMainThread()) {
        std::unique_lock lock(m_idleMutex);
        m_idle.wait(lock, [this] { return m_atomicCounter.load() == 0; });
        return;
    }
    for (;;) {
        QEventLoop loop;
        {
            const std::lock_guard lock(m_idleMutex);
            if (m_atomicCounter.load() == 0)
                return;
            m_idleLoops.push_back(&loop);
        }
        loop.exec();
        const std::lock_guard lock(m_idleMutex);
        std::erase(m_idleLoops, &loop);
    }
}
