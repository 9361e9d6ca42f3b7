// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "rates/ExchangeRateService.h"
#include "rates/ExchangeRateSource.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <mutex>

class QNetworkAccessManager;
class QNetworkReply;

// One caller waiting for a table.
struct ExchangeRateWaiter {
    QString from;
    QString to;
    QDateTime date;
    QString dateKey;
    QPointer<QObject> context;
    bool hasContext = false;
    ExchangeRateService::FetchHandler handler;
};

class ExchangeRateServicePrivate
{
public:
    ExchangeRateServicePrivate(ExchangeRateService *owner, ExchangeRateServiceOptions options);

    // On the service's thread.
    void fetch(ExchangeRateWaiter waiter);
    void send(const QUrl &url);
    void finish(QNetworkReply *reply, const QUrl &url);
    bool isAllowed(const QUrl &url) const;

    static void answer(const ExchangeRateWaiter &waiter, const ExchangeRateService::FetchResult &result);

    ExchangeRateService *q;
    ExchangeRateServiceOptions options;
    std::unique_ptr<ExchangeRateSource> source;
    QNetworkAccessManager *network = nullptr;
    // Callers by the address they wait for; an address is in here while its request runs.
    QHash<QUrl, QList<ExchangeRateWaiter>> waiting;

    mutable std::mutex cacheLock;
    mutable QCache<QString, QString> memory;
};
