// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace
{

// Makes pages from images and keeps the layers drawn over a page's content. Each of the three
// setters here stores its value and calls drawLayers(), which builds a new overlay from the
// members through drawInvisibleText() and drawWatermark(). textLayerWords() maps found boxes into
// page space and textLayerTransform() turns them; the overlay and the debug boxes of
// renderForDisplay() share both, so they stay in step.
const QColor plateColor = QColor::fromRgbF(0.65f, 0, 0, 1);
// Helvetica's cap height, to centre a line of capitals and figures on the plate.
constexpr double boldCapHeight = 0.718;

// An image that cannot be encoded becomes empty bytes, which leaves reporting the failure to the
// PdfPage constructor that receives them.
QByteArray encodedImage(const QImage &image, const QVariantMap &options)
{
    const QVariant quality = options.value(u"compressionQuality"_s);
    const auto data = quality.isValid() ? smartDataForJPG(image, quality.toDouble()) : smartDataForPNG(image);
    return data.value_or(QByteArray());
}

QSizeF pageSizeFor(const QImage &image, const QVariantMap &options)
{
    const QVariant box = options.value(u"mediaBox"_s);
    return box.isValid() ? box.toRectF().size() : smartPointSize(image);
}

} // namespace

SmartPDFPage::SmartPDFPage(const QImage &image, const QVariantMap &options)
    : PdfPage(encodedImage(image, options), pageSizeFor(image, options))
{
    // Set in the body because the base page has to exist first. A PdfError thrown here leaves the
    // constructor and is caught in fromImage().
    const QVariant rotation = options.value(u"rotation"_s);
    if (rotation.isValid())
        setRotation(rotation.toInt());
}

SmartPDFPage::SmartPDFPage(const QByteArray &encodedImage, QSizeF pointSize)
    : PdfPage(encodedImage, pointSize)
{
}

std::shared_ptr<SmartPDFPage> SmartPDFPage::fromImage(const QImage &image, const QVariantMap &options)
{
    try {
        return std::make_shared<SmartPDFPage>(image, options);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf page from image: "_s + error.detail());
        return nullptr;
    }
}

std::shared_ptr<SmartPDFPage> SmartPDFPage::fromEncodedImage(const QByteArray &encodedImage, QSizeF pointSize)
{
    try {
        return std::make_shared<SmartPDFPage>(encodedImage, pointSize);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf page from image: "_s + error.detail());
        return nullptr;
    }
}

void SmartPDFPage::setWatermarkText(std::optional<QString> text)
{
    m_watermarkText = std::move(text);
    drawLayers();
}

void SmartPDFPage::setTextRotation(int degrees)
{
    m_textRotation = degrees;
    drawLayers();
}

void SmartPDFPage::setFoundPage(std::optional<SmartFoundPage> page)
{
    m_foundPage = std::move(page);
    drawLayers();
}

void SmartPDFPage::drawLayers()
{
    // The layers never report errors: without its fonts a page keeps no layers.
    try {
        PdfOverlay overlay;
        // Each layer has its own save and restore, so the turn that the text layer concatenates
        // does not carry over to the watermark.
        overlay.save();
        drawInvisibleText(overlay);
        overlay.restore();
        overlay.save();
        drawWatermark(overlay);
        overlay.restore();
        // The two save and restore pairs alone make 4 operations. Both draw methods must add
        // nothing when they have nothing to show, and this number must follow any change to the
        // bracketing calls.
        const bool drawsNothing = overlay.operations().size() == 4;
        setOverlay(drawsNothing ? PdfOverlay() : overlay);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf page layers: "_s + error.detail());
    }
}

QTransform SmartPDFPage::textLayerTransform(const QRectF &bounds) const
{
    const int r = m_textRotation % 360;
    if (r == 0)
        return {};
    const QPointF centre = bounds.center();
    const double w = bounds.width();
    const double h = bounds.height();
    // QTransform applies the call written last first, so the chain below reads from the bottom up.
    // For a 600 x 800 box turned by 90 degrees, the corner 300, 400 from the centre is scaled by
    // 4/3 and 3/4 to 400, 300 and turned to -300, 400, again a corner of the box.
    const bool halfTurns = r % 180 == 0;
    // Shift the centre to the origin, scale, turn and shift back: for a quarter turn the scale makes
    // the turned layer cover the box itself.
    return QTransform()
        .translate(centre.x(), centre.y())
        .rotateRadians(r * std::numbers::pi / 180)
        .scale(halfTurns ? 1 : h / w, halfTurns ? 1 : w / h)
        .translate(-centre.x(), -centre.y());
}

QList<SmartPDFPage::LayerWord> SmartPDFPage::textLayerWords(const QRectF &bounds) const
{
    QList<LayerWord> words;
    if (!m_foundPage || !m_foundPage->size || !m_foundPage->size->w || !m_foundPage->size->h
        || !m_foundPage->items)
        return words;
    const double foundWidth = *m_foundPage->size->w;
    const double foundHeight = *m_foundPage->size->h;
    const QList<SmartFoundItem> &items = *m_foundPage->items;
    zqLogDebug(u"Draws "_s + QString::number(items.size()) + u" found items. debug = "_s
               + (zqIsDebug() ? u"true"_s : u"false"_s));
    if (items.isEmpty() || !(foundWidth > 0) || !(foundHeight > 0))
        return words;
    // Page points per found unit. A found page of 1200 x 1600 on a 600 x 800 box at (0, 0) gives
    // 0.5 for both; a found box at x 100, y 200, sized 300 x 40, lands at x 50, y (1600 - 200 -
    // 40) * 0.5 = 680, sized 150 x 20.
    const double kx = bounds.width() / foundWidth;
    const double ky = bounds.height() / foundHeight;
    for (const SmartFoundItem &item : items) {
        if (!item.text || !item.box || !item.box->x || !item.box->y || !item.box->w || !item.box->h)
            continue;
        // Trimmed for this test only; the word keeps its text with any outer spaces.
        if (item.text->trimmed().isEmpty())
            continue;
        const SmartFoundBox &box = *item.box;
        // Found boxes run top-down from the box's top-left corner; page space runs bottom-up from the
        // media box's origin, which is added so that a box not at (0, 0) still gets its words.
        const QRectF inPage(bounds.x() + *box.x * kx,
                            bounds.y() + (foundHeight - *box.y - *box.h) * ky,
                            *box.w * kx,
                            *box.h * ky);
        words.append(LayerWord{*item.text, inPage});
    }
    return words;
}

void SmartPDFPage::drawInvisibleText(PdfOverlay &overlay) const
{
    const QRectF bounds = mediaBox();
    const QTransform turn = textLayerTransform(bounds);
    const QList<LayerWord> words = textLayerWords(bounds);
    // Leaves before the turn is added, so that a page without words adds no operation for
    // drawLayers() to count.
    if (words.isEmpty())
        return;
    if (!turn.isIdentity())
        overlay.concat(turn);
    for (const LayerWord &word : words)
        overlay.invisibleText(word.text, word.box);
}

void SmartPDFPage::drawWatermark(PdfOverlay &overlay) const
{
    if (!m_watermarkText || m_watermarkText->isEmpty())
        return;
    zqLogDebug(u"Draws watermark"_s);
    const QRectF bounds = mediaBox();
    const double w = bounds.width();
    const double h = bounds.height();
    // Serves as font size, margin and unit for the plate. On 600 x 840 it is min(84, 14) = 14, so
    // the plate is 21 high and starts 10.5 above the foot; the tenth of the height wins only on
    // pages more than six times as wide as high.
    const double m = std::min(h / 10, std::max(w, h) / 60);
    const double radius = m / 2;
    const double textWidth = PdfOverlay::textWidth(*m_watermarkText, PdfOverlay::Font::bold, m);
    // The band of height m lies m above the foot; the plate grows out of it by 1.5 r at the sides and
    // 0.5 r at top and bottom, and is centred on w / 2 - m.
    const double plateWidth = textWidth + 3 * radius;
    const double plateHeight = m + radius;
    const QRectF plate(bounds.x() + (w - 2 * m - plateWidth) / 2,
                       bounds.y() + m - radius / 2,
                       plateWidth,
                       plateHeight);
    QPainterPath path;
    path.addRoundedRect(plate, radius, radius);
    overlay.fillPath(path, plateColor);
    overlay.strokePath(path, Qt::white, 1);
    // The origin is the left end of the baseline. With m = 14 the capitals are about 10.05 high,
    // which leaves about 5.47 above and below them in the plate of 21.
    const QPointF origin(plate.x() + (plate.width() - textWidth) / 2,
                         plate.y() + (plate.height() - boldCapHeight * m) / 2);
    overlay.text(*m_watermarkText, PdfOverlay::Font::bold, m, origin, Qt::white);
}

QImage SmartPDFPage::renderForDisplay(QSize pixels) const
{
    QImage image = renderBitmap(pixels.width(), pixels.height(), Annotations::drawn, Overlay::drawn);
    // The debug boxes are placed by a mapping from the media box straight onto the image, which
    // knows nothing of a page rotation, so turned pages go without them.
    if (!zqIsDebug() || rotation() != 0)
        return image;
    const QRectF bounds = mediaBox();
    const QList<LayerWord> words = textLayerWords(bounds);
    if (words.isEmpty())
        return image;
    // Page space (y up) onto the image (y down), then the layer's own turn.
    const QTransform toImage(image.width() / bounds.width(),
                             0,
                             0,
                             -image.height() / bounds.height(),
                             -bounds.x() * image.width() / bounds.width(),
                             (bounds.y() + bounds.height()) * image.height() / bounds.height());
    QPainter painter(&image);
    // The left factor applies first: the layer is turned in page space, then mapped to pixels. For
    // a 600 x 800 box at (0, 0) on a 300 x 400 image, y = 800 goes to row 0 and y = 0 to row 400.
    painter.setTransform(textLayerTransform(bounds) * toImage);
    // A non-empty word list implies that the found page and its items are set. Dividing by all
    // items, skipped ones included, keeps the opacity below 0.9: four items give 0.1, 0.3, 0.5 and
    // 0.7.
    const double step = 0.8 / double(m_foundPage->items->size());
    double opacity = 0.1;
    bool green = true;
    for (const LayerWord &word : words) {
        painter.fillRect(word.box, QColor::fromRgbF(0, 1, green ? 0 : 1, float(opacity)));
        opacity += step;
        green = !green;
        painter.save();
        // Text is drawn upright: undo the flip around the word's box.
        painter.translate(word.box.left(), word.box.bottom());
        // With y up, bottom() is the word's upper edge. After the flip, (0, 0) is its top-left
        // corner and the text rectangle runs down from there.
        painter.scale(1, -1);
        QFont font(u"DejaVu Sans"_s);
        font.setPixelSize(std::max(1, int(word.box.height())));
        painter.setFont(font);
        painter.setPen(QColor::fromRgbF(1, 0, 0, 0.5f));
        painter.drawText(QRectF(0, 0, word.box.width(), word.box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         word.text);
        painter.restore();
    }
    return image;
}
