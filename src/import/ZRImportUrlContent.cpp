// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportUrlContent.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqLocalizedString.h"

#include <QLocale>

// Turns the "content" query parameter of an address into PDF bytes, or into the status that says
// why there are none. decode() checks in order of cost: the text's length, the Base64 decoding,
// the decoded size, then the leading "%PDF-". Only a result that passes them all gets data; until
// then the status keeps its default, noContent, which is also the answer for an address without
// the parameter.
ZRImportUrlContent ZRImportUrlContent::decode(const QUrl &url)
{
    ZRImportUrlContent content;
    const QMap<QString, QString> parameters = zqQueryParameters(url);
    const auto found = parameters.find(QStringLiteral("content"));
    if (found == parameters.end())
        return content;
    QString text = found.value();
    // Four characters of Base64 carry three bytes; a longer text cannot be within the bound.
    if (text.size() > (maximumBytes + 2) / 3 * 4) {
        content.status = Status::tooLarge;
        return content;
    }
    // Base64 runs in groups of four, so missing fill is put back: 4n+2 characters get two "=",
    // 4n+3 get one.
    const qsizetype remainder = text.size() % 4;
    text.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    if (remainder > 0)
        text.append(QString(4 - remainder, QLatin1Char('=')));
    auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(),
                                       QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Characters beyond Latin-1 become "?", which is outside the alphabet too.
    if (!result || text.isEmpty()) {
        content.status = Status::notBase64;
        return content;
    }
    // The check on the text rounds up to whole groups: it admits 44739244 characters, which can
    // decode to 33554433 bytes, one over the bound.
    if (result.decoded.size() > maximumBytes) {
        content.status = Status::tooLarge;
        return content;
    }
    if (!result.decoded.startsWith("%PDF-")) {
        content.status = Status::notPdf;
        return content;
    }
    content.status = Status::decoded;
    content.data = std::move(result.decoded);
    return content;
}

QString ZRImportUrlContent::question() const
{
    return zqLocalized(QStringLiteral("import.url.question"));
}

QString ZRImportUrlContent::questionInformation(const QUrl &url) const
{
    // The query holds the whole document as Base64, so it is cut from the address shown.
    return zqLocalizedFormat(
        QStringLiteral("import.url.question.information"),
        {url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString(),
         QLocale().formattedDataSize(data.size())});
}
