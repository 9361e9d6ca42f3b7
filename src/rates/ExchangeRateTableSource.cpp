// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateError.h"
#include "rates/ExchangeRateSource.h"

#include <QStringDecoder>
#include <QUrlQuery>

// Builds the request for a day's table from the configured address and token, and decodes the
// answer strictly as UTF-8.
ExchangeRateTableSource::ExchangeRateTableSource(QUrl address, QString token)
    : m_address(std::move(address))
    , m_token(std::move(token))
{
}

QUrl ExchangeRateTableSource::requestUrl(const QString &dateKey) const
{
    QUrl url = m_address;
    QString path = url.path();
    // Trailing slashes go first so that the path has no double slash: "/api/" becomes
    // "/api/exchangerate", and an empty path "/exchangerate".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/exchangerate"));
    QUrlQuery query;
    if (!m_token.isEmpty())
        query.addQueryItem(QStringLiteral("t"), m_token);
    query.addQueryItem(QStringLiteral("date"), dateKey);
    url.setQuery(query);
    return url;
}

QString ExchangeRateTableSource::ratesText(const QByteArray &body, const QString &) const
{
    // Stateless makes a character cut off at the end of the body an error instead of holding it
    // for a next call. Errors are known only after the conversion to QString.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw ExchangeRateError(ExchangeRateError::Case::parsingError);
    return text;
}
