// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "banking/ZRPaymentOrder.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

// The payment QR code of an order, drawn by the application's "qrcode" script. Main thread, like the
// script engine it makes for each code.
class ZRPaymentQRCode
{
public:
    // The script's input object: texts only. The reason is cut to 69 characters, no BIC is sent.
    static QVariantMap scriptInput(const ZRPaymentOrder &order);

    struct Result {
        QImage image;
        // The payload the picture carries.
        QString text;
    };

    // Throws ZRPaymentError::currencyNotEuro for an order in another currency (the EPC code carries
    // euros only), qrCodeFailed when the script is missing, fails, or answers anything but
    // a data URL of a picture that loads.
    static Result draw(const ZRPaymentOrder &order);

    // The picture of a "data:image/...;base64," URL; none for any other URL, so a script can never make
    // the application fetch an address.
    static std::optional<QImage> imageFromDataUrl(const QString &url);
};
