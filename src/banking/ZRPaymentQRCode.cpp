// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentQRCode.h"

#include "banking/ZRPaymentError.h"
#include "banking/ZRPaymentReason.h"
#include "platform/script/JavascriptApi.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace
{

// Turns a payment order into a picture: its values go to a script as texts, and the data URL in
// the answer is decoded to an image. draw checks the currency before a script engine is made, and
// reports an absent answer and an undecodable picture with the same error. Picture and payload
// text come from one answer, so they belong together.
constexpr int qrReasonLength = 69;

} // namespace

QVariantMap ZRPaymentQRCode::scriptInput(const ZRPaymentOrder &order)
{
    return {
        {u"currency"_s, order.currency},
        {u"amount"_s, order.amountText()},
        {u"recipient"_s, order.creditorName.value_or(u"NOTPROVIDED"_s)},
        {u"bic"_s, QString()},
        {u"iban"_s, order.creditorIban},
        {u"reason"_s, order.reason ? zrCutToLength(*order.reason, qrReasonLength) : QString()},
    };
}

ZRPaymentQRCode::Result ZRPaymentQRCode::draw(const ZRPaymentOrder &order)
{
    zrCheckEuroOrder(order);
    JavascriptApi script(u"qrcode"_s, std::nullopt);
    const std::optional<QVariantMap> answer = script.call(u"paymentCode"_s, {scriptInput(order)});
    if (!answer)
        throw ZRPaymentError(ZRPaymentError::Case::qrCodeFailed);
    const std::optional<QImage> image = imageFromDataUrl(answer->value(u"url"_s).toString());
    if (!image)
        throw ZRPaymentError(ZRPaymentError::Case::qrCodeFailed);
    return {*image, answer->value(u"text"_s).toString()};
}

std::optional<QImage> ZRPaymentQRCode::imageFromDataUrl(const QString &url)
{
    static const QString prefix = u"data:image/"_s;
    if (!url.startsWith(prefix))
        return std::nullopt;
    const qsizetype comma = url.indexOf(u',');
    // The header before the comma must end in ";base64": "data:image/png;base64,AAAA" passes,
    // "data:image/svg+xml,..." gives none.
    if (comma < 0 || !url.left(comma).endsWith(u";base64"_s))
        return std::nullopt;
    // Without the abort option Qt skips invalid characters and would hand damaged bytes to the
    // image loader.
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(url.mid(comma + 1).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    // The format is detected from the bytes; the type named in the URL is not consulted.
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}
