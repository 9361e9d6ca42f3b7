// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"
#include "platform/pdf/PdfPage.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class PdfOverlay;
class SmartPDFDocument;

// The page class of every PDF the application opens or builds: a PDF page that also carries the text
// layer found on it (foundPage), that layer's rotation and a watermark. Made with std::make_shared (the
// documents hand out shared page objects). Used from the thread that uses its document.
class SmartPDFPage : public PdfPage, public std::enable_shared_from_this<SmartPDFPage>
{
public:
    SmartPDFPage();
    // A page showing image over its whole area. Options: "mediaBox" (QRectF; its size is the page size,
    // the image's point size otherwise), "rotation" (degrees, a multiple of 90) and "compressionQuality"
    // (0 ... 1: the image is stored as JPEG at that quality; losslessly without it). Throws PdfError.
    explicit SmartPDFPage(const QImage &image, const QVariantMap &options = {});

    // A page of pointSize showing the encoded image; JPEG bytes are stored as they are, without being
    // decoded and encoded again. Throws PdfError::damaged when the bytes are no image.
    SmartPDFPage(const QByteArray &encodedImage, QSizeF pointSize);

    // The page of an image, or nullptr when no page can be made of it (a warning says why).
    static std::shared_ptr<SmartPDFPage> fromImage(const QImage &image, const QVariantMap &options = {});
    static std::shared_ptr<SmartPDFPage> fromEncodedImage(const QByteArray &encodedImage, QSizeF pointSize);

    const std::optional<QString> &id() const { return m_id; }

    void setId(std::optional<QString> id) { m_id = std::move(id); }

    // Drawn only when present and not empty.
    const std::optional<QString> &watermarkText() const { return m_watermarkText; }

    // Setting the watermark, the text rotation or the text layer draws the page's layers anew.
    void setWatermarkText(std::optional<QString> text);

    const QColor &watermarkBackgroundColor() const { return m_watermarkBackgroundColor; }

    void setWatermarkBackgroundColor(const QColor &color) { m_watermarkBackgroundColor = color; }

    const QColor &watermarkForegroundColor() const { return m_watermarkForegroundColor; }

    void setWatermarkForegroundColor(const QColor &color) { m_watermarkForegroundColor = color; }

    // Degrees about the centre of the page box, counter-clockwise for positive values.
    int textRotation() const { return m_textRotation; }

    void setTextRotation(int degrees);

    // The text layer: words with their boxes in the found page's coordinates.
    const std::optional<SmartFoundPage> &foundPage() const { return m_foundPage; }

    void setFoundPage(std::optional<SmartFoundPage> page);

    // The layers drawn over the page content, in page space: the text layer as invisible words (each
    // stretched to its box, in the Unicode font so that no character is lost), then the watermark, a
    // white bold text on a dark-red plate at the foot of the page. They become the page's overlay: saved
    // with it, so that readers find the words in the saved bytes, and drawn on screen, but not part of
    // renderImage() or the page's own text layer.
    void drawInvisibleText(PdfOverlay &overlay) const;
    void drawWatermark(PdfOverlay &overlay) const;

    // The page as the screen shows it: renderBitmap() with the layers (the watermark shows) and, with the
    // "Debug" default on, the text layer's boxes in green and cyan by turns and its words in red. The
    // saved page never carries that look. Throws SmartPDFPageError.
    QImage renderForDisplay(QSize pixels) const;

    // A new document holding this very page object at index 0; its old document keeps the page's content
    // under a fresh page object.
    std::unique_ptr<SmartPDFDocument> singlePageDocument();

    // An independent copy made by writing the page out and reading it back, with the watermark, text
    // rotation and text layer (not the id). Its own document stays as it is. The page itself (a debug line
    // "Problems cloning page") when the copy cannot be made.
    std::shared_ptr<SmartPDFPage> clone();

    // Every picture of the page as it is stored, declared at 300 dpi (its pixels are not resampled), in
    // the order of the page's resources; what cannot be read is logged and left out. Never fails.
    QList<QImage> extractEmbeddedImages() const;

    // The media box fitted into size (pixels = points, 72 dpi), on transparent ground where it leaves room.
    QImage thumbnail72DPI(QSizeF size) const;

    // A rectangle in page space (PDF user space: y up, y() its bottom edge) as a found box: top-left origin
    // at the media box's top-left corner, y growing downwards.
    static QRectF foundRect(const QRectF &pageRect, const QRectF &mediaBox);

    // The text layer, one item per line with trimmed text; never fails.
    SmartFoundPage extractFoundPage() const;
    // The text layer, one item per run of non-white-space characters; never fails.
    SmartFoundPage extractFoundWords() const;

    // The page at dpi: pixel size = page size in points (turned by the rotation) x dpi / 72, truncated; the
    // image's device pixel ratio and dots per metre make its point size the page size. Throws
    // SmartPDFPageError.
    QImage renderImage(int dpi, Annotations annotations = Annotations::drawn) const;
    // The media box, turned by the rotation, stretched over pixelsWide x pixelsHigh on white.
    QImage renderBitmap(double pixelsWide,
                        double pixelsHigh,
                        Annotations annotations = Annotations::drawn,
                        Overlay overlay = Overlay::hidden) const;
    // A white bitmap of that size (truncated towards zero); cannotCreateBitmap for an empty size, one that
    // is not finite or one above PdfPage::maxRasterPixels.
    static QImage makeBitmap(double pixelsWide, double pixelsHigh);

    // The page size in points: the media box, width and height exchanged for a quarter turn.
    QSizeF rotatedPageSize() const;

private:
    friend class SmartPDFDocument;

    // A word of the text layer in page space.
    struct LayerWord {
        QString text;
        QRectF box;
    };

    // The turn of the whole text layer about the box centre.
    QTransform textLayerTransform(const QRectF &bounds) const;
    QList<LayerWord> textLayerWords(const QRectF &bounds) const;
    void drawLayers();

    // The words of a text layer already read from this page.
    SmartFoundPage foundWords(const QRectF &mediaBox, const PdfTextLayer &layer) const;

    std::optional<QString> m_id;
    std::optional<QString> m_watermarkText;
    QColor m_watermarkBackgroundColor = Qt::white;
    QColor m_watermarkForegroundColor = QColor::fromRgbF(0.65f, 0, 0, 1);
    int m_textRotation = 0;
    std::optional<SmartFoundPage> m_foundPage;
};
