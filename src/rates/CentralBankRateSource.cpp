// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateError.h"
#include "rates/ExchangeRateSource.h"

#include <QDate>
#include <QMap>
#include <QXmlStreamReader>

namespace
{

// Day key to table, read from the Cube elements: <Cube time="2024-03-05"><Cube currency="USD"
// rate="1.0854"/>...</Cube>.
QMap<QString, QString> dayTables(const QByteArray &body)
{
    QMap<QString, QString> tables;
    QXmlStreamReader reader(body);
    // Carries the day from an outer Cube to the currency Cubes nested in it; currencies before the
    // first day are skipped.
    QString day;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Cube")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QStringLiteral("time"))) {
            day = attributes.value(QStringLiteral("time")).toString();
            if (!QDate::fromString(day, Qt::ISODate).isValid())
                throw ExchangeRateError(ExchangeRateError::Case::parsingError);
            // Creates the key even if no currency follows, so such a day still counts as a table,
            // with empty text.
            tables[day];
        } else if (attributes.hasAttribute(QStringLiteral("currency")) && !day.isEmpty()) {
            // One line per currency, code and rate parted by a tab: the sample above gives USD,
            // tab, 1.0854, newline.
            tables[day] += attributes.value(QStringLiteral("currency")).toString() + u'\t'
                           + attributes.value(QStringLiteral("rate")).toString() + u'\n';
        }
    }
    // Malformed or truncated XML also ends the loop, so the error is checked here, before partly
    // read tables could be returned.
    if (reader.hasError())
        throw ExchangeRateError(ExchangeRateError::Case::parsingError);
    return tables;
}

} // namespace

CentralBankRateSource::CentralBankRateSource(QUrl baseAddress)
    : m_baseAddress(std::move(baseAddress))
{
}

QUrl CentralBankRateSource::requestUrl(const QString &dateKey) const
{
    const bool recent = QDate::fromString(dateKey, Qt::ISODate) >= QDate::currentDate();
    QUrl url = m_baseAddress;
    QString folder = url.path();
    // Without the slash the file name would fuse with the last folder of the base path.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    url.setPath(
        folder + (recent ? QStringLiteral("eurofxref-daily.xml") : QStringLiteral("eurofxref-hist-90d.xml")));
    return url;
}

QString CentralBankRateSource::ratesText(const QByteArray &body, const QString &dateKey) const
{
    const QMap<QString, QString> tables = dayTables(body);
    // Keys are ISO days, so their text order is their date order.
    auto after = tables.upperBound(dateKey);
    // No table is dated on or before the asked day, or there are none at all; stepping back from
    // begin() would be invalid.
    if (after == tables.begin())
        return QString();
    // The latest table not after the asked day: with tables for 2024-03-01 and 2024-03-04, the key
    // 2024-03-03 gives the one of 2024-03-01.
    return std::prev(after).value();
}
