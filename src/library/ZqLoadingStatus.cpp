// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqLoadingStatus.h"

#include "foundation/ZqLocalizedString.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QThread>

namespace
{

double systemSeconds()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

ZqLoadingStatus &ZqLoadingStatus::shared()
{
    static ZqLoadingStatus *status = [] {
        auto *made = new ZqLoadingStatus; // never released: views may read it until the process ends
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *status;
}

ZqLoadingStatus::ZqLoadingStatus(Clock clock)
    : m_clock(std::move(clock))
    , m_message(zqLocalized(QStringLiteral("overlay.loading")))
{
    m_lastUpdateTime.store(now());
}

double ZqLoadingStatus::now() const
{
    return m_clock ? m_clock() : systemSeconds();
}

void ZqLoadingStatus::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void ZqLoadingStatus::setMessage(const QString &message)
{
    m_message = message;
    Q_EMIT messageChanged(message);
}

void ZqLoadingStatus::reset()
{
    setMessage(zqLocalized(QStringLiteral("overlay.loading")));
    m_transactionCount.store(0);
    m_lastUpdateTime.store(now());
}

void ZqLoadingStatus::incrementTransactions()
{
    m_transactionCount.fetch_add(1);
    const double current = now();
    double last = m_lastUpdateTime.load();
    // Only the thread that moves the time stamp queues the refresh, so two counting threads never queue
    // two refreshes for one interval.
    if (current - last < updateInterval || !m_lastUpdateTime.compare_exchange_strong(last, current))
        return;
    QMetaObject::invokeMethod(this, &ZqLoadingStatus::updateMessage, Qt::QueuedConnection);
}

void ZqLoadingStatus::updateMessage()
{
    // The count is read now, not when the refresh was queued: it may have grown meanwhile.
    setMessage(zqLocalizedFormat(QStringLiteral("overlay.loading.transactions"),
                                 {QVariant::fromValue(m_transactionCount.load())}));
}
