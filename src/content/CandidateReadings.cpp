// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/CandidateReadings.h"

#include "content/JavascriptFeaturesAPI.h"
#include "content/zqVisionOCR.h"
#include "foundation/ZqLogger.h"
#include "platform/ocr/OcrError.h"
#include "platform/ocr/TesseractRecognizer.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// The readings of each line: the height in pixels its print is brought to, whether the print is told
// from the paper by the brightness around each pixel, and whether its strokes are thickened first. The
// page's reading used one threshold for all of it at the scale its print needed, and misreads the same
// faint digit the same way when read again so: a reading with that threshold and the page's strokes
// added nothing the others did not give (on the development receipts, with the scorer fitted without
// it, it was left out at no loss). Thickened strokes are the reading that differs most (it alone gave the
// right year of dates whose 8 the page's reading lost).
struct Pass {
    int textHeight;
    bool localThreshold;
    bool thickened;
    bool englishLineModel = false;
};

constexpr Pass passes[] = {{56, true, false}, {40, false, true}, {56, true, true}};

// A line that may hold the date is read once more with the English line model, which misreads other
// digits than the installed trained data (on the development receipts, held out of the fit, it found
// one date more; on the lines of totals it found none and cost one, so those are not read so).
constexpr Pass datePass{40, false, true, true};

// A line lower than this many pixels holds no print to read.
constexpr int minimumCropHeight = 6;

// The part of the picture a line stands on: its box, with a margin of half its height at each end and a
// quarter above and below (the box is tight to the ink; more would take in the lines next to it).
QRect cropOf(const QRectF &box)
{
    const double marginX = box.height() / 2;
    const double marginY = box.height() / 4;
    return QRectF(box.x() - marginX, box.y() - marginY, box.width() + 2 * marginX, box.height() + 2 * marginY)
        .toAlignedRect();
}

// The grey pixels with every pixel as dark as the darkest of its neighbours: thin or broken strokes of
// faint print (dot-matrix digits whose 8 reads as 3 or 6) joined and thickened.
QImage thickened(const QImage &grey)
{
    QImage result(grey.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        uchar *out = result.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            uchar darkest = 255;
            for (int dy = std::max(0, y - 1); dy <= std::min(grey.height() - 1, y + 1); ++dy) {
                const uchar *in = grey.constScanLine(dy);
                for (int dx = std::max(0, x - 1); dx <= std::min(grey.width() - 1, x + 1); ++dx)
                    darkest = std::min(darkest, in[dx]);
            }
            out[x] = darkest;
        }
    }
    return result;
}

} // namespace

SmartFoundPage CandidateReadings::added(const QImage &image,
                                        SmartFoundPage page,
                                        const QVariantMap &training,
                                        const RegionReader &read,
                                        const std::function<bool()> &cancelled)
{
    const std::optional<QSizeF> size = page.size ? page.size->size() : std::nullopt;
    if (image.isNull() || !size || !(size->width() > 0 && size->height() > 0) || !page.items
        || page.items->isEmpty())
        return page;
    SmartFoundDocument document;
    document.source = u"ocr"_s;
    document.pages = QList<SmartFoundPage>{page};
    QVariantMap config = training;
    config.remove(u"reportCandidates"_s);
    config.insert(u"reportRegions"_s, true);
    JavascriptFeaturesAPI api;
    const std::optional<QVariantMap> result = api.parseFeatures(document, std::nullopt, config);
    if (!result || result->value(u"success"_s) != QVariant(true))
        return page;
    const QVariantList regions = result->value(u"info"_s).toMap().value(u"regions"_s).toList();
    if (regions.isEmpty())
        return page;

    const double toPixelsX = image.width() / size->width();
    const double toPixelsY = image.height() / size->height();
    const int dpi = int(std::lround(image.width() * 72.0 / size->width()));
    const QImage grey = TesseractRecognizer::greyPage(image);
    const OcrSettings settings = zqVisionOCR::currentSettings();
    const RegionReader reader = read ? read : RegionReader(&TesseractRecognizer::readLine);

    // Each region in points, and the part of the picture it stands on.
    struct Line {
        QRectF points;
        QRect crop;
        bool mayHoldTheDate;
    };

    QList<Line> lines;
    for (const QVariant &region : regions) {
        const QVariantMap box = region.toMap();
        const QRectF points(box.value(u"x"_s).toDouble(),
                            box.value(u"y"_s).toDouble(),
                            box.value(u"w"_s).toDouble(),
                            box.value(u"h"_s).toDouble());
        const QRectF pixels(points.x() * toPixelsX,
                            points.y() * toPixelsY,
                            points.width() * toPixelsX,
                            points.height() * toPixelsY);
        const QRect crop = cropOf(pixels).intersected(grey.rect());
        if (!crop.isEmpty() && crop.height() >= minimumCropHeight)
            lines.append({points, crop, box.value(u"date"_s).toBool()});
    }
    // The page with the strokes of those parts thickened, where they stand.
    QImage thick = grey.copy();
    for (const auto &line : lines) {
        const QImage part = thickened(grey.copy(line.crop));
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(part.constScanLine(y),
                        part.width(),
                        thick.scanLine(line.crop.top() + y) + line.crop.left());
    }
    QList<SmartFoundItem> readings;
    QList<SmartFoundItem> dateReadings;
    for (const auto &[points, crop, mayHoldTheDate] : lines) {
        const double textHeight = points.height() * toPixelsY;
        QList<Pass> linePasses(std::begin(passes), std::end(passes));
        if (mayHoldTheDate)
            linePasses.append(datePass);
        for (const Pass &pass : linePasses) {
            if (cancelled && cancelled())
                return page;
            OcrSettings passSettings = settings;
            passSettings.localThreshold = pass.localThreshold;
            passSettings.englishLineModel = pass.englishLineModel;
            const double scale = std::clamp(pass.textHeight / textHeight, 0.5, 4.0);
            try {
                const OcrReading reading =
                    reader(pass.thickened ? thick : grey, dpi, passSettings, crop, scale);
                if (reading.text.trimmed().isEmpty())
                    continue;
                SmartFoundItem item = SmartFoundItem::make(reading.text.trimmed(), points);
                item.cf = reading.confidence;
                (pass.englishLineModel ? dateReadings : readings).append(item);
            } catch (const OcrError &error) {
                zqLogWarning(u"Tesseract OCR: a line read again failed: "_s + error.message() + u" ("_s
                             + error.detail() + u')');
            }
        }
    }
    if (!readings.isEmpty())
        page.readings = readings;
    if (!dateReadings.isEmpty())
        page.dateReadings = dateReadings;
    return page;
}
