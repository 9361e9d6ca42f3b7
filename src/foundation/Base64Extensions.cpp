// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Base64Extensions.h"

#include <QString>

QByteArray zqBase64UrlText(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> zqDecodeLenientBase64(QStringView text)
{
    QByteArray standard = text.toLatin1();
    // Characters beyond Latin-1 turn into '?' above, which then fails to decode like any stranger.
    standard.replace('-', '+').replace('_', '/');
    while (standard.size() % 4 != 0)
        standard.append('=');
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}
