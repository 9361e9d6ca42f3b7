// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "rates/ExchangeRate.h"
#include "rates/ExchangeRateError.h"
#include "rates/ExchangeRateSettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ExchangeRateServicePrivate;

// How many units of one currency a unit of another is worth on a calendar day. One rate table per day,
// kept in memory (the 1000 most recently used days) and, for days at least six days old, in a file per
// day; only fetchExchangeRate() goes to the network, and asks for one address at a time however many
// callers wait for it. Lives on the main thread; the cache lookups may be called from any thread.
class ExchangeRateService : public QObject
{
    Q_OBJECT
public:
    using FetchResult = std::variant<ExchangeRate, ExchangeRateError>;
    using FetchHandler = std::function<void(const FetchResult &result)>;

    static constexpr int memoryCacheDays = 1000;
    static constexpr qint64 maximumAnswerBytes = 1024 * 1024;
    static constexpr int requestTimeoutMs = 30 * 1000;
    static constexpr int resourceTimeoutMs = 60 * 1000;
    // Younger tables come from the network after a restart: a day's fixing may still change or appear.
    static constexpr int diskCacheMinimumAgeDays = 6;

    explicit ExchangeRateService(ExchangeRateServiceOptions options, QObject *parent = nullptr);
    ~ExchangeRateService() override;
    Q_DISABLE_COPY_MOVE(ExchangeRateService)

    // The key of an instant's table: its calendar day in the user's time zone, the day the library's day
    // numbers name ("2024-03-05").
    static QString dateKey(const QDateTime &instant);

    // The rate from the caches or the network. The handler runs once, on the service's thread, unless
    // `context` is destroyed first. Callable from any thread.
    void fetchExchangeRate(const QString &from,
                           const QString &to,
                           const QDateTime &date,
                           QObject *context,
                           FetchHandler handler);

    // The rate from the caches only: exactly 1 for equal codes; none without a cached table of the day.
    // Throws ExchangeRateError(parsingError) for a cached table whose value of either code is unusable.
    std::optional<Decimal> cachedExchangeRate(const QString &from,
                                              const QString &to,
                                              const QDateTime &date) const;

    // The day's non-empty table from memory, or from its file when the day is old enough.
    std::optional<QString> cachedRatesText(const QString &dateKey) const;

    // Keeps the table in memory at once and writes its file in the background.
    void storeRatesText(const QString &text, const QString &dateKey);

    // The folder of the day files, created when missing; none when it cannot be made.
    std::optional<QString> ratesCacheDirectory() const;

private:
    std::unique_ptr<ExchangeRateServicePrivate> d;
};
