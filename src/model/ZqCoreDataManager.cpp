#include "model/ZqCoreDataManager.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqThrowException.h"
#include "model/ZqCoreDataError.h"
#include "platform/store/ManagedObjectContext.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

constexpr std::chrono::milliseconds idlePollInterval{100};

QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace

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
        std::atomic<std::int64_t> &counter;

        ~Lower() { --counter; }
    } lower{m_atomicCounter};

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
        zqLogWarning(u"CoreData operation failed: "_s + describe(failure));
        std::rethrow_exception(failure);
    }
}

void ZqCoreDataManager::waitUntilIdle() const
{
    while (m_atomicCounter.load() > 0) {
        if (zqIsMainThread()) {
            QEventLoop loop;
            QTimer::singleShot(idlePollInterval, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            std::this_thread::sleep_for(idlePollInterval);
        }
    }
}
