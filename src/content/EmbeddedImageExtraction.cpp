// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmbeddedImage.h"
#include "content/PDFReadError.h"
#include "content/RawDecodingError.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

namespace
{

// The resolution the pictures of a page are declared at: what scans are made at.
constexpr double extractedDpi = 300;

// QString::number writes at most six significant digits, so 595.2756 is logged as 595.276.
QString numberText(double value)
{
    return QString::number(value);
}

} // namespace

void extractImages(const PdfPage &page,
                   const std::function<void(const EmbeddedImage &image, const QString &name)> &extractor)
{
    const PdfPageXObjects xobjects = page.xobjects();
    if (xobjects.status == PdfPageXObjects::Status::noPageDictionary)
        throw PDFReadError(PDFReadError::Case::couldNotOpenPageDictionary);
    if (xobjects.status == PdfPageXObjects::Status::noResources)
        throw PDFReadError(PDFReadError::Case::couldNotReadResources);
    // Each entry is decoded in a try block of its own, so one bad image does not cost the page its
    // others. The extractor is called outside that block: what it throws reaches the caller and
    // ends the loop.
    for (const auto &[key, object] : xobjects.entries) {
        std::optional<EmbeddedImage> image;
        try {
            image = decodeEmbeddedImage(object);
        } catch (const UserFacingError &error) {
            zqLogWarning(u"Error "_s + zqDescribe(error));
            continue;
        }
        // An empty result without an exception means that the entry is no image, for instance a
        // form; it is passed over without a log line.
        if (image)
            extractor(*image, QString::fromLatin1(key));
    }
}

// Collects the pictures through extractImages, decoding stored ones on the way, so that the caller
// gets bitmaps only.
QList<QImage> SmartPDFPage::extractEmbeddedImages() const
{
    QList<QImage> images;
    // One inch is 72 points, so an image 2480 pixels wide is declared 2480 * 72 / 300 = 595.2
    // points wide, about the width of an A4 page. The pixel count does not change.
    const auto declared = [](const QImage &image) {
        return smartImageWithPointSize(
            image,
            QSizeF(image.width() * 72 / extractedDpi, image.height() * 72 / extractedDpi));
    };
    // Size and resolution are read back from the finished image, so the log shows what it really
    // carries.
    const auto logged = [](const char *kind, const QImage &image) {
        const QSizeF points = smartPointSize(image);
        zqLogDebug(u"extractEmbeddedImages "_s + QLatin1StringView(kind) + u" pixels=("_s
                   + QString::number(image.width()) + u", "_s + QString::number(image.height())
                   + u") size=("_s + numberText(points.width()) + u", "_s + numberText(points.height())
                   + u") dpi="_s + numberText(smartDPI(image)));
    };
    try {
        extractImages(*this, [&](const EmbeddedImage &image, const QString &) {
            if (image.kind == EmbeddedImage::Kind::jpg) {
                // The return leaves only this callback: an undecodable picture is left out and the
                // next one follows.
                const auto decoded = smartImageFromData(image.data);
                if (!decoded)
                    return;
                images.append(declared(*decoded));
                logged("jpg", images.last());
            } else {
                images.append(declared(image.image));
                logged("raw", images.last());
            }
        });
    } catch (const PDFReadError &error) {
        // A page without a readable dictionary or resources gives an empty list and a warning; the
        // exception does not reach the caller.
        zqLogWarning(u"Error "_s + zqDescribe(error));
    }
    return images;
}
