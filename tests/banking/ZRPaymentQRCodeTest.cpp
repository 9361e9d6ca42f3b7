// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentQRCode.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Pins the payment QR code from three sides: the texts handed to the script, the payload and
// picture drawn from an order, and the check on which URLs become images. The first two tests
// start from the same sample order, and expectedPayload is that order written out by hand, so the
// two must change together. Decoding the picture needs an external program, and without it that
// test ends as skipped.
ZRPaymentOrder order()
{
    ZRPaymentOrder made;
    made.creditorName = u"Bäckerei Süd"_s;
    made.creditorIban = u"DE89370400440532013000"_s;
    made.amount = *Decimal::fromString(u"107.5");
    made.currency = u"EUR"_s;
    made.reason = u"Invoice 2024-17"_s;
    return made;
}

// Empty lines hold the place of absent fields, such as the BIC before the name. Losing one would
// shift every field after it.
const QString expectedPayload =
    u"BCD\n002\n1\nSCT\n\nBäckerei Süd\nDE89370400440532013000\nEUR107.50\n\n\nInvoice 2024-17"_s;

} // namespace

TEST(ZRPaymentQRCodeTest, ScriptInputHoldsTextsOnly)
{
    ZRPaymentOrder shortened = order();
    shortened.creditorName.reset();
    shortened.reason = QString(80, u'r');
    const QVariantMap input = ZRPaymentQRCode::scriptInput(shortened);
    EXPECT_EQ(input.value(u"recipient"_s).toString(), u"NOTPROVIDED"_s);
    EXPECT_EQ(input.value(u"reason"_s).toString().size(), 69);
    EXPECT_EQ(input.value(u"bic"_s).toString(), u""_s);
    EXPECT_EQ(input.value(u"amount"_s).toString(), u"107.50"_s);
    shortened.reason.reset();
    EXPECT_EQ(ZRPaymentQRCode::scriptInput(shortened).value(u"reason"_s).toString(), u""_s);
}

TEST(ZRPaymentQRCodeTest, PictureCarriesTheEpcPayload)
{
    const ZRPaymentQRCode::Result code = ZRPaymentQRCode::draw(order());
    EXPECT_EQ(code.text, expectedPayload);
    ASSERT_FALSE(code.image.isNull());
    EXPECT_EQ(code.image.width(), code.image.height());

    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    // The checks above have already run here, so a wrong payload still fails on a machine without
    // the decoder.
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: the picture was not decoded";
    QTemporaryDir folder;
    const QString path = folder.filePath(u"code.png"_s);
    // A whole factor and Qt's default unsmoothed scaling keep the edges of the modules sharp.
    ASSERT_TRUE(code.image.scaled(code.image.size() * 2).save(path));
    QProcess decoder;
    decoder.start(zbarimg, {u"--raw"_s, u"-q"_s, u"-Sbinary"_s, path});
    ASSERT_TRUE(decoder.waitForFinished(30000));
    QByteArray decoded = decoder.readAllStandardOutput();
    // The decoder ends its output with a line break that is not part of the payload.
    if (decoded.endsWith('\n'))
        decoded.chop(1);
    EXPECT_EQ(QString::fromUtf8(decoded), expectedPayload);
}

TEST(ZRPaymentQRCodeTest, OnlyDataUrlsOfPicturesAreShown)
{
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::black);
    QByteArray png;
    {
        // The inner block ends the buffer's life before png is read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        dot.save(&buffer, "PNG");
    }
    const QString dataUrl = u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
    EXPECT_TRUE(ZRPaymentQRCode::imageFromDataUrl(dataUrl));
    // The third entry carries valid picture bytes, so only its media type can get it refused.
    const QString refused[] = {u"https://example.org/code.png"_s,
                               u"file:///etc/passwd"_s,
                               u"data:text/html;base64,"_s + QString::fromLatin1(png.toBase64()),
                               u"data:image/png;base64,!!!"_s,
                               u"data:image/png,plain"_s};
    for (const QString &url : refused) {
        SCOPED_TRACE(url.left(40).toStdString());
        EXPECT_FALSE(ZRPaymentQRCode::imageFromDataUrl(url));
    }
}
