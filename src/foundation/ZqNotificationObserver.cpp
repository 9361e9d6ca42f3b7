// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqNotificationObserver.h"

#include "foundation/ZqLogger.h"

#include <atomic>
#include <utility>

namespace
{

// Helpers are made on the main thread, but an atomic costs nothing and keeps labels unique regardless.
std::atomic<int> s_creationCounter = 0;

// The caller passes its own function label and line; taken in here, __LINE__ would give the same
// number for each message.
void logObserverLine(const char *function, int line, const QString &message)
{
    ZqLogger &logger = zqLog();
    logger.handler().log(ZqLogLevel_debug, __FILE__, function, line, logger.context(), message, {});
}

} // namespace

// fetch_add() returns the count before the increment, so the first helper in the process, made
// with "library", becomes "library.0".
ZqNotificationObserver::ZqNotificationObserver(const QString &name)
    : m_name(name + QLatin1Char('.') + QString::number(s_creationCounter.fetch_add(1)))
{
    logObserverLine("init(name:)", __LINE__, QStringLiteral("#obs ") + m_name + QStringLiteral(" - init"));
}

ZqNotificationObserver::~ZqNotificationObserver()
{
    // Logged before the removal, while the count still shows how many observers were left over.
    // The two-argument arg() fills both places in one pass, so a "%2" inside the name stays as it
    // is.
    logObserverLine("deinit",
                    __LINE__,
                    QStringLiteral("#obs %1 - deinit, removing %2 observers")
                        .arg(m_name, QString::number(m_observerCount)));
    removeObservers();
}

void ZqNotificationObserver::addObserver(const QString &name,
                                         ZqOperationQueue *queue,
                                         ZqNotificationCenter::Block block)
{
    addObserver(name, nullptr, queue, std::move(block));
}

void ZqNotificationObserver::addObserver(const QString &name,
                                         const void *object,
                                         ZqOperationQueue *queue,
                                         ZqNotificationCenter::Block block)
{
    // The number is the count after this addition: with two observers stored, the line says 3.
    logObserverLine("addObserver(_:queue:using:)",
                    __LINE__,
                    QStringLiteral("#obs %1 - adding observer %2 to %3")
                        .arg(m_name, QString::number(m_observerCount + 1), name));
    const auto token =
        ZqNotificationCenter::defaultCenter().addObserver(name, object, queue, std::move(block));
    ++m_observerCount;
    m_observers.push_back(token);
}

void ZqNotificationObserver::removeObservers()
{
    // Removal goes from the oldest on while the logged number counts down: three observers log 3,
    // 2, 1, so it tells how many are left, not which one goes.
    for (const auto token : m_observers) {
        logObserverLine(
            "removeObservers()",
            __LINE__,
            QStringLiteral("#obs %1 - removing observer %2").arg(m_name, QString::number(m_observerCount)));
        ZqNotificationCenter::defaultCenter().removeObserver(token);
        --m_observerCount;
    }
    // With the tokens gone, a second call, such as the destructor's after an explicit one, does
    // nothing.
    m_observers.clear();
}
