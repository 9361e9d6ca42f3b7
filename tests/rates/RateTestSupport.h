// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "rates/ExchangeRateService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Runs the event loop until the fetch answered; none when it never did.
inline std::optional<ExchangeRateService::FetchResult> fetchNow(ExchangeRateService &service,
                                                                const QString &from,
                                                                const QString &to,
                                                                const QDateTime &date)
{
    std::optional<ExchangeRateService::FetchResult> result;
    service.fetchExchangeRate(from, to, date, nullptr, [&](const ExchangeRateService::FetchResult &answer) {
        result = answer;
    });
    // A guard against a hang, not a speed limit.
    const QDeadlineTimer deadline(20000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return result;
}

inline std::optional<ExchangeRateError::Case> errorCaseOf(
    const std::optional<ExchangeRateService::FetchResult> &result)
{
    if (!result || !std::holds_alternative<ExchangeRateError>(*result))
        return std::nullopt;
    return std::get<ExchangeRateError>(*result).errorCase();
}

// The time zone of the process for a scope; local days are read in it.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone)
        : m_saved(qgetenv("TZ"))
        , m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }

    ~TimeZoneScope()
    {
        if (m_hadZone)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_hadZone;
};
