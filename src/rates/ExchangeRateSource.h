// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where the day tables come from: the address that answers for a day, and the day's table read from
// that answer. Several days may share one address (a history file); the service then sends one request
// for all of them. Stateless after construction; any thread.
class ExchangeRateSource
{
public:
    virtual ~ExchangeRateSource() = default;

    // The address of the answer that holds the day's table.
    virtual QUrl requestUrl(const QString &dateKey) const = 0;

    // The day's table in the service's table form, empty when the answer holds none. Throws
    // ExchangeRateError(parsingError) for an answer it cannot read.
    virtual QString ratesText(const QByteArray &body, const QString &dateKey) const = 0;
};

// The service's own table form: GET <address>/exchangerate?t=<token>&date=<day>, answered with the table
// text in UTF-8. The token is left out when none is configured.
class ExchangeRateTableSource : public ExchangeRateSource
{
public:
    ExchangeRateTableSource(QUrl address, QString token);

    QUrl requestUrl(const QString &dateKey) const override;
    QString ratesText(const QByteArray &body, const QString &dateKey) const override;

private:
    QUrl m_address;
    QString m_token;
};

// The central bank's euro reference rates: the daily file for today and later days, the 90-day history
// for earlier ones. A day without a fixing (weekend, holiday, today before publication) takes the last
// fixing before it; a day older than the history has no table. The reference currency is EUR.
class CentralBankRateSource : public ExchangeRateSource
{
public:
    // baseAddress: the folder holding "eurofxref-daily.xml" and "eurofxref-hist-90d.xml".
    explicit CentralBankRateSource(QUrl baseAddress);

    QUrl requestUrl(const QString &dateKey) const override;
    QString ratesText(const QByteArray &body, const QString &dateKey) const override;

private:
    QUrl m_baseAddress;
};
