// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateService.h"

#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "rates/ExchangeRateServicePrivate.h"
#include "rates/ExchangeRateTable.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace
{

// Answers rate questions from a day's table, looked up in memory, then on disk, then over HTTP.
// fetchExchangeRate() brings the caller to the service's thread, where fetch() answers from a
// cached table or queues the caller under the request's address. The first caller in a queue
// starts send(); finish() takes the whole queue, stores the tables and answers. The memory cache
// is shared between threads under cacheLock, while the queues have no lock and belong to the
// service's thread. The two property names mark replies that send() aborted itself, so that
// finish() can tell why they ended.
constexpr const char *tooLargeProperty = "dkTooLarge";
constexpr const char *timedOutProperty = "dkTimedOut";

// What went wrong on the wire, in words that name neither the address nor the token: Qt's own error
// texts quote the whole address, token included.
QString failureText(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Both marks are read before the error code: abort() leaves OperationCanceledError in either
    // case, which alone would read as a timeout.
    if (reply.property(tooLargeProperty).toBool())
        return zqLocalizedFormat(QStringLiteral("error.exchangeRate.tooLarge"), {1});
    if (reply.property(timedOutProperty).toBool() || reply.error() == QNetworkReply::OperationCanceledError
        || reply.error() == QNetworkReply::TimeoutError)
        return zqLocalized(QStringLiteral("error.exchangeRate.timedOut"));
    // Qt turns a status such as 404 into a reply error as well, so the status is looked at before
    // the remaining error codes and its number reaches the message.
    if (status.isValid() && status.toInt() != 200)
        return zqLocalizedFormat(QStringLiteral("error.exchangeRate.badServerResponse"), {status.toInt()});
    if (reply.error() == QNetworkReply::SslHandshakeFailedError)
        return zqLocalized(QStringLiteral("error.exchangeRate.insecure"));
    return zqLocalized(QStringLiteral("error.exchangeRate.unreachable"));
}

bool failed(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Stricter than Qt's own error: a 204 answer carries NoError but still counts as failed, and
    // so does a reply that never got a status.
    return reply.error() != QNetworkReply::NoError || !status.isValid() || status.toInt() != 200
           || reply.property(tooLargeProperty).toBool() || reply.property(timedOutProperty).toBool();
}

} // namespace

// The source is built from the options member, since the parameter has been moved from by then;
// this needs options to stay declared before source. The cache limit is a total cost, and entries
// go in at the default cost of 1, so it counts days.
ExchangeRateServicePrivate::ExchangeRateServicePrivate(ExchangeRateService *owner,
                                                       ExchangeRateServiceOptions serviceOptions)
    : q(owner)
    , options(std::move(serviceOptions))
    , source(options.makeSource())
    , network(new QNetworkAccessManager(owner))
    , memory(ExchangeRateService::memoryCacheDays)
{
}

bool ExchangeRateServicePrivate::isAllowed(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    return options.allowPlainHttpToLoopbackForTests && url.scheme() == u"http"
           && QHostAddress(url.host()) == QHostAddress(QHostAddress::LocalHost);
}

void ExchangeRateServicePrivate::answer(const ExchangeRateWaiter &waiter,
                                        const ExchangeRateService::FetchResult &result)
{
    // A QPointer whose object has died looks the same as one that was never set. hasContext tells
    // them apart: a caller without a context is still answered, one whose context is gone is not.
    if (waiter.hasContext && !waiter.context)
        return;
    waiter.handler(result);
}

void ExchangeRateServicePrivate::fetch(ExchangeRateWaiter waiter)
{
    using Case = ExchangeRateError::Case;
    // Equal codes are an error here, unlike in cachedExchangeRate(), which gives 1 for them.
    if (waiter.from == waiter.to)
        return answer(waiter, ExchangeRateError(Case::sameCurrency));
    try {
        // A cached table settles the question either way: if its value for one of the codes is
        // unusable, the caller gets that error and no request is sent.
        if (const std::optional<QString> text = q->cachedRatesText(waiter.dateKey)) {
            return answer(waiter,
                          ExchangeRate{ExchangeRateTable::rate(*text, waiter.from, waiter.to),
                                       waiter.date,
                                       waiter.from,
                                       waiter.to});
        }
    } catch (const ExchangeRateError &error) {
        return answer(waiter, error);
    }
    const QUrl url = source->requestUrl(waiter.dateKey);
    if (!isAllowed(url))
        return answer(waiter, ExchangeRateError(Case::invalidCurrencyCode));
    // The address is the key, so callers asking for different currencies, or for different days
    // held in one file, share a request. Only the append that makes the size 1 sends; later
    // callers wait for the reply already under way.
    QList<ExchangeRateWaiter> &queue = waiting[url];
    queue.append(std::move(waiter));
    if (queue.size() == 1)
        send(url);
}

void ExchangeRateServicePrivate::send(const QUrl &url)
{
    QNetworkRequest request(url);
    // The transfer timeout runs out when no data moves for 30 seconds and starts again with
    // progress. The 60-second timer below limits the whole request, so a slow trickle cannot keep
    // callers waiting.
    request.setTransferTimeout(ExchangeRateService::requestTimeoutMs);
    // Redirects are followed, but not from https down to http, which would get round the check in
    // isAllowed().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network->get(request);
    const auto refuseLargeAnswer = [reply](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, so the received count has to be checked
        // too. A declared length over the limit stops the download early.
        if (received > ExchangeRateService::maximumAnswerBytes
            || total > ExchangeRateService::maximumAnswerBytes) {
            // The mark must be set before abort(), which emits finished() and so runs finish()
            // before it returns.
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, refuseLargeAnswer);
    // With the reply as its context the timer does nothing once the reply has been deleted.
    QTimer::singleShot(ExchangeRateService::resourceTimeoutMs, reply, [reply] {
        reply->setProperty(timedOutProperty, true);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, q, [this, reply, url] { finish(reply, url); });
}

void ExchangeRateServicePrivate::finish(QNetworkReply *reply, const QUrl &url)
{
    // The reply may still be inside abort() or its own signal, so it is deleted later from the
    // event loop and stays readable until this method ends.
    reply->deleteLater();
    // Taking the queue out before answering lets a handler ask for the same address again: it
    // finds no queue and starts a new request instead of joining one that has ended.
    const QList<ExchangeRateWaiter> waiters = waiting.take(url);
    if (failed(*reply)) {
        const ExchangeRateError error(ExchangeRateError::Case::networkError, failureText(*reply));
        zqLogWarning(QStringLiteral("#exchange Rate request failed: ") + error.message());
        for (const ExchangeRateWaiter &waiter : waiters)
            answer(waiter, error);
        return;
    }
    const QByteArray body = reply->readAll();
    // The body is read once, but each caller's table is taken from it by that caller's own day. A
    // failure in one caller's table or codes is answered to that caller and the loop goes on.
    for (const ExchangeRateWaiter &waiter : waiters) {
        try {
            const QString text = source->ratesText(body, waiter.dateKey);
            if (text.isEmpty()) {
                answer(waiter, ExchangeRateError(ExchangeRateError::Case::noDataAvailable));
                continue;
            }
            // Stored before the rate is worked out, so the table is kept for other currencies even
            // if this pair has an unusable value.
            q->storeRatesText(text, waiter.dateKey);
            answer(waiter,
                   ExchangeRate{ExchangeRateTable::rate(text, waiter.from, waiter.to),
                                waiter.date,
                                waiter.from,
                                waiter.to});
        } catch (const ExchangeRateError &error) {
            answer(waiter, error);
        }
    }
}

ExchangeRateService::ExchangeRateService(ExchangeRateServiceOptions options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ExchangeRateServicePrivate>(this, std::move(options)))
{
}

ExchangeRateService::~ExchangeRateService()
{
    zqLogDebug(QStringLiteral("#deinit ExchangeRateService"));
}

QString ExchangeRateService::dateKey(const QDateTime &instant)
{
    // The local date decides: 23:30 UTC on 4 March 2024 is "2024-03-05" for a user one hour ahead
    // of UTC. An invalid instant gives an empty key.
    return instant.toLocalTime().date().toString(Qt::ISODate);
}

void ExchangeRateService::fetchExchangeRate(const QString &from,
                                            const QString &to,
                                            const QDateTime &date,
                                            QObject *context,
                                            FetchHandler handler)
{
    // The presence of a context is recorded now, because it can be destroyed before the waiter is
    // answered.
    ExchangeRateWaiter waiter{from, to, date, dateKey(date), context, context != nullptr, std::move(handler)};
    // On the service's own thread a cached table or an early error reaches the handler before this
    // call returns, so callers must be ready for that. From other threads the question is queued
    // to the service's event loop.
    if (QThread::currentThread() == thread())
        return d->fetch(std::move(waiter));
    QMetaObject::invokeMethod(
        this,
        [this, waiter = std::move(waiter)]() mutable { d->fetch(std::move(waiter)); },
        Qt::QueuedConnection);
}

std::optional<Decimal> ExchangeRateService::cachedExchangeRate(const QString &from,
                                                               const QString &to,
                                                               const QDateTime &date) const
{
    if (from == to)
        return Decimal::fromInt64(1);
    const std::optional<QString> text = cachedRatesText(dateKey(date));
    if (!text)
        return std::nullopt;
    return ExchangeRateTable::rate(*text, from, to);
}

std::optional<QString> ExchangeRateService::cachedRatesText(const QString &key) const
{
    const QDate day = QDate::fromString(key, Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    {
        const std::lock_guard lock(d->cacheLock);
        // Even a lookup changes the cache, since object() marks the entry as recently used, so
        // readers need the lock too. The text is copied out under it because a later insert may
        // evict the entry.
        if (const QString *text = d->memory.object(key); text && !text->isEmpty())
            return *text;
    }
    // On 11 March the table of 5 March is 6 days old and its file is read; on 10 March it is 5
    // days old and is not. Future days give a negative age and stop here too.
    if (day.daysTo(QDate::currentDate()) < diskCacheMinimumAgeDays)
        return std::nullopt;
    const std::optional<QString> folder = ratesCacheDirectory();
    if (!folder)
        return std::nullopt;
    QFile file(QDir(*folder).filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.read(maximumAnswerBytes));
    if (text.isEmpty())
        return std::nullopt;
    // The lock is not held during the file read. Two threads may load the same day at once, and
    // the second insert then replaces the first entry.
    const std::lock_guard lock(d->cacheLock);
    d->memory.insert(key, new QString(text));
    return text;
}

void ExchangeRateService::storeRatesText(const QString &text, const QString &key)
{
    {
        const std::lock_guard lock(d->cacheLock);
        d->memory.insert(key, new QString(text));
    }
    const std::optional<QString> folder = ratesCacheDirectory();
    if (!folder)
        return;
    // The job owns copies of the path and the bytes and does not touch the service, so it may
    // outlive it. QSaveFile replaces the day file only on commit(), so a reader never meets a
    // half-written table.
    zqWorkerPool()->start([path = QDir(*folder).filePath(key), data = text.toUtf8()] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            zqLogWarning(QStringLiteral("#exchange Could not keep the rate table in ") + path);
    });
}

std::optional<QString> ExchangeRateService::ratesCacheDirectory() const
{
    const QString folder = d->options.cacheFolder.isEmpty()
                               ? QDir(zqAppSupportFolder().toLocalFile()).filePath(QStringLiteral("xchange"))
                               : d->options.cacheFolder;
    // mkpath() also succeeds when the folder already exists, so this can be called before every
    // read and write.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}
