// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPageSource.h"

#include "content/SmartImageExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"

#include <optional>
#include <utility>

namespace
{

// Puts PDFs and pictures behind one page interface, so the caller need not know which it has.
// zrOpenPageSource() looks at the bytes, builds the matching source, and turns a PdfError or an
// unreadable picture into a log line and nullptr. Once a source is open, a missing page or an
// impossible raster size is reported by throwing PdfError instead.
class PdfPageSource : public ZRPageSource
{
public:
    explicit PdfPageSource(const QByteArray &bytes)
        : m_document(bytes)
    {
    }

    int pageCount() const override { return m_document.pageCount(); }

    ZRPageGeometry geometry(int index) const override
    {
        const std::shared_ptr<PdfPage> page = pageAt(index);
        return ZRPageGeometry{page->mediaBox(), page->rotation()};
    }

    QImage render(int index, QSize pixelSize) const override { return pageAt(index)->render(pixelSize); }

    PdfTextSelection textSelection(int index, QPointF from, QPointF to) const override
    {
        return pageAt(index)->textSelection(from, to);
    }

    QList<QList<QRectF>> findText(int index, const QString &needle) const override
    {
        return pageAt(index)->findText(needle);
    }

private:
    // Turns a missing page into an exception, so the methods above can use the result without a
    // null check.
    std::shared_ptr<PdfPage> pageAt(int index) const
    {
        std::shared_ptr<PdfPage> page = m_document.page(index);
        if (!page)
            throw PdfError(PdfError::Case::damaged, QStringLiteral("no page %1").arg(index));
        return page;
    }

    // Mutable so that the const methods may call members of the document that are not const.
    mutable PdfDocument m_document;
};

// A picture is one page of its size in points, without text.
class PicturePageSource : public ZRPageSource
{
public:
    explicit PicturePageSource(QImage image)
        : m_image(std::move(image))
    {
    }

    int pageCount() const override { return 1; }

    ZRPageGeometry geometry(int) const override
    {
        // The box starts at the origin and is never turned, so only the picture's point size
        // shapes the page.
        return ZRPageGeometry{QRectF(QPointF(0, 0), smartPointSize(m_image)), 0};
    }

    QImage render(int, QSize pixelSize) const override
    {
        // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
        // isEmpty() also catches negative sides.
        if (pixelSize.isEmpty() || qint64(pixelSize.width()) * pixelSize.height() > PdfPage::maxRasterPixels)
            throw PdfError(PdfError::Case::tooLarge,
                           QStringLiteral("%1 x %2 pixels").arg(pixelSize.width()).arg(pixelSize.height()));
        // Ignoring the aspect ratio makes the raster exactly the size asked for, even where
        // rounding has shifted the proportions a little.
        QImage scaled = m_image.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
        return scaled;
    }

private:
    QImage m_image;
};

} // namespace

ZRPageSource::~ZRPageSource() = default;

PdfTextSelection ZRPageSource::textSelection(int, QPointF, QPointF) const
{
    return {};
}

QList<QList<QRectF>> ZRPageSource::findText(int, const QString &) const
{
    return {};
}

std::unique_ptr<ZRPageSource> zrOpenPageSource(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    // The mark may stand anywhere in the first 1024 bytes, not just at the start. Bytes that have
    // it are treated as a PDF only; if that fails, they are not tried as a picture.
    if (bytes.left(1024).contains("%PDF-")) {
        try {
            return std::make_unique<PdfPageSource>(bytes);
        } catch (const PdfError &error) {
            zqLogWarning(QStringLiteral("#pdfview the document's file cannot be shown: ")
                         + zqDescribe(error));
            return nullptr;
        }
    }
    std::optional<QImage> image = smartImageFromData(bytes);
    if (!image || image->isNull()) {
        zqLogWarning(QStringLiteral("#pdfview the document's file is neither a PDF nor a picture"));
        return nullptr;
    }
    return std::make_unique<PicturePageSource>(std::move(*image));
}
