// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/zqVisionOCR.h"

#include "content/RecognisedDateLines.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFPageImages.h"
#include "content/ZqVisionOCRError.h"
#include "foundation/ZqLogger.h"
#include "platform/ocr/HorizontalRules.h"
#include "platform/ocr/OcrError.h"
#include "platform/ocr/TesseractPage.h"
#include "platform/ocr/TesseractRecognizer.h"

#include <QSettings>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// The defaults the application registers at start-up; read with them, so an unset key means the same
// before and after that.
constexpr const char *defaultLanguage = "en-US";
constexpr bool defaultGuessLanguage = true;
constexpr bool defaultBest = true;
constexpr bool defaultLanguageCorrection = false;

bool representable(double value)
{
    return std::isfinite(value) && value < double(std::numeric_limits<qint64>::max());
}

SmartFoundPage pageOf(const QList<OcrLine> &lines, const QImage &image, QSizeF size)
{
    const double width = size.width();
    const double height = size.height();
    // Boxes go through the normalised space of the image and back at the whole-number size, as the
    // platform recognizer's boxes do; the flip to a top-left origin uses the true height.
    const double wholeWidth = std::trunc(width);
    const double wholeHeight = std::trunc(height);
    SmartFoundPage page;
    page.size = SmartFoundSize{height, width};
    QList<SmartFoundItem> items;
    items.reserve(lines.size() * 5);
    for (const OcrLine &line : lines) {
        for (const OcrWord &word : line.words) {
            const QString text = word.text.trimmed();
            if (text.isEmpty())
                continue;
            const double nx = double(word.box.x()) / image.width();
            const double nw = double(word.box.width()) / image.width();
            const double nh = double(word.box.height()) / image.height();
            const double ny = 1 - double(word.box.y() + word.box.height()) / image.height(); // bottom-up
            const double x = nx * wholeWidth;
            const double w = nw * wholeWidth;
            const double h = nh * wholeHeight;
            const double y = height - ny * wholeHeight - h;
            SmartFoundItem item;
            item.box = SmartFoundBox{x, y, w, h};
            item.text = text;
            item.cf = word.confidence;
            items.append(item);
        }
    }
    zqLogInfo(u"Tesseract OCR: found items.length = "_s + QString::number(items.size()));
    page.items = items;
    return page;
}

// Text whose words are on the whole lower than this many pixels is read enlarged: the
// recognizer misses or misreads characters only a few pixels high (phone photos and low-resolution
// scans of receipts), while enlarging print that is large enough already makes its reading worse.
constexpr int smallTextHeight = 15;
// No image is enlarged beyond this width.
constexpr int largestEnlargedWidth = 4000;

// The lines of image, read enlarged when its print is small; the grey page they were read
// from goes to prepared. In the accurate mode the words with digits the engine doubts are then read
// again on their own, from the same grey page. Where no line holds a date, the lines with a date of a
// reading with a local threshold are put in, or failing that of one without the page's rules, or failing
// that the date of a line that may hold one misread, read again on its own across the column.
QList<OcrLine> recognizeLines(const QImage &image,
                              QSizeF size,
                              const OcrSettings &settings,
                              const OcrStop &stop,
                              QImage *prepared)
{
    const auto dpiOf = [&](const QImage &pixels) {
        return int(std::lround(pixels.width() * 72.0 / size.width()));
    };
    const QImage grey = TesseractRecognizer::greyPage(image);
    *prepared = grey;
    QList<OcrLine> lines;
    int factor = 1;
    {
        // The size of the print is known from the layout analysis before any word is read, so a page of
        // small print is read once, enlarged, and a page of print large enough is read with the layout
        // that measured it.
        TesseractPage page(grey, dpiOf(grey), settings, stop);
        const int height = page.layoutWordHeight();
        // Twice or three times, as far as the print needs and the width allows.
        factor = height <= 0 || height >= smallTextHeight
                     ? 1
                     : std::min(
                         {3, (smallTextHeight + height - 1) / height, largestEnlargedWidth / image.width()});
        if (factor < 2)
            lines = page.recognize();
    }
    if (factor >= 2) {
        *prepared = grey.scaled(grey.width() * factor,
                                grey.height() * factor,
                                Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
        lines = TesseractRecognizer::recognize(*prepared, dpiOf(*prepared), settings, stop);
    }
    if (settings.accurate)
        TesseractRecognizer::readDoubtfulWordsAgain(*prepared, dpiOf(*prepared), settings, lines, stop);
    // A receipt's date is often printed faint or lies in a shadow that the one threshold of the page
    // turns to paper or to ink: where no date was read, the page is read again told apart by the
    // brightness around each pixel, and the lines with a date of that reading take the place of the
    // words they cover (only those: elsewhere the first reading is mostly the better one). Where that
    // reading holds no date either, the date may be underlined or stand on a dashed rule: the page is
    // read so once more without its rules. (Reading every page without them gains as many receipts as
    // it loses: the rules steer the layout analysis.)
    for (const bool withoutRules : {false, true}) {
        if (std::any_of(lines.begin(), lines.end(), RecognisedDateLines::holdsDate))
            break;
        OcrSettings local = settings;
        local.localThreshold = true;
        const QImage page = withoutRules ? HorizontalRules::removed(*prepared) : *prepared;
        QList<OcrLine> again = TesseractRecognizer::recognize(page, dpiOf(page), local, stop);
        // The digits of a date are often among the words the engine doubts.
        if (settings.accurate)
            TesseractRecognizer::readDoubtfulWordsAgain(page, dpiOf(page), local, again, stop);
        lines = RecognisedDateLines::withDateLinesOf(lines, RecognisedDateLines::datedLines(again));
    }
    // Where no reading of the whole page holds a date, the lines that may hold one misread (beside a
    // time, or digits and separators in no form of an amount) are read again on their own, larger.
    if (!std::any_of(lines.begin(), lines.end(), RecognisedDateLines::holdsDate))
        lines = RecognisedDateLines::withDateWordsOf(
            lines,
            RecognisedDateLines::datedReadingsAgain(*prepared, dpiOf(*prepared), settings, lines, stop));
    return lines;
}

// Ink is what is this much darker than the paper; a page with fewer pixels of it than inkPixels is blank.
constexpr int inkContrast = 48;
constexpr qint64 inkPixels = 32;

// Whether a grey page holds anything darker than its paper: a blank scan, or a page of one colour, has
// nothing to read. The paper is the brightness that nine pixels in ten reach or pass.
bool hasInk(const QImage &grey)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[line[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    qint64 brighter = 0;
    int paper = 255;
    for (; paper > 0; --paper) {
        brighter += histogram[size_t(paper)];
        if (brighter * 10 >= total)
            break;
    }
    qint64 ink = 0;
    for (int level = 0; level < paper - inkContrast; ++level)
        ink += histogram[size_t(level)];
    return ink >= inkPixels;
}

// The image brought down to the most pixels a page is read at; its point size stays.
QImage withinRecognisedPixels(const QImage &image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels <= smartOCRMaxPixels)
        return image;
    const double scale = std::sqrt(double(smartOCRMaxPixels) / double(pixels));
    zqLogInfo(u"Tesseract OCR: %1 x %2 pixels read at %3 of their size"_s.arg(image.width())
                  .arg(image.height())
                  .arg(scale, 0, 'f', 2));
    return image.scaled(std::max(1, int(image.width() * scale)),
                        std::max(1, int(image.height() * scale)),
                        Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

OcrSettings zqVisionOCR::currentSettings()
{
    const QSettings defaults;
    const QString tag = defaults.value(u"VisionLanguage"_s, QString::fromLatin1(defaultLanguage)).toString();
    const bool guess = defaults.value(u"VisionGuessLanguage"_s, defaultGuessLanguage).toBool();
    const bool best = defaults.value(u"VisionBest"_s, defaultBest).toBool();
    const bool correction = defaults.value(u"VisionLangCorrection"_s, defaultLanguageCorrection).toBool();

    QString language = TesseractRecognizer::tessdataName(tag);
    if (language.isEmpty()) {
        zqLogWarning(u"Tesseract OCR: no trained data name for language "_s + tag + u", reading English"_s);
        language = u"eng"_s;
    }
    OcrSettings settings;
    // Guessing the language becomes reading the chosen one and English together.
    settings.languages = guess && language != u"eng"_s ? language + u"+eng"_s : language;
    settings.accurate = best;
    settings.languageCorrection = correction;
    return settings;
}

bool zqVisionOCR::perform(const QImage &image,
                          const Completion &completion,
                          std::optional<QSizeF> pointSize,
                          const std::function<bool()> &cancelled,
                          std::chrono::milliseconds timeLimit)
{
    zqLogInfo(u"Tesseract OCR: start"_s);
    if (image.isNull()) {
        zqLogWarning(u"Tesseract OCR: Failed to get a bitmap of the image"_s);
        completion(std::nullopt,
                   std::make_exception_ptr(ZqVisionOCRError(ZqVisionOCRError::Case::invalidImage)));
        return false;
    }
    const QSizeF size = pointSize.value_or(smartPointSize(image));
    if (!(size.width() > 0 && size.height() > 0) || !representable(size.width())
        || !representable(size.height())) {
        zqLogWarning(u"Tesseract OCR: Invalid image dimensions"_s);
        completion(std::nullopt,
                   std::make_exception_ptr(ZqVisionOCRError(ZqVisionOCRError::Case::invalidImageDimensions)));
        return false;
    }
    const OcrStop stop{cancelled, std::chrono::steady_clock::now() + timeLimit};
    const QImage grey = TesseractRecognizer::greyPage(withinRecognisedPixels(image));
    if (!hasInk(grey)) {
        zqLogInfo(u"Tesseract OCR: the page holds no ink and is not read"_s);
        completion(pageOf({}, grey, size), nullptr);
        return true;
    }
    const OcrSettings settings = currentSettings();
    QImage prepared;
    QList<OcrLine> lines;
    try {
        lines = recognizeLines(grey, size, settings, stop, &prepared);
    } catch (const OcrError &error) {
        // A page given up for its time is the user's to know: its text is missing from the document.
        if (error.errorCase() == OcrError::Case::timedOut)
            zqLogError(u"Tesseract OCR: "_s + error.message() + u" ("_s + error.detail() + u')');
        else
            zqLogWarning(u"Tesseract OCR error after perform "_s + error.message() + u" ("_s + error.detail()
                         + u')');
        completion(std::nullopt, std::current_exception());
        return false;
    }
    const SmartFoundPage page = pageOf(lines, prepared, size);
    completion(page, nullptr);
    zqLogInfo(u"Tesseract OCR: end"_s);
    return true;
}

std::optional<SmartFoundPage> zqVisionOCR::performSync(const QImage &image,
                                                       std::optional<QSizeF> pointSize,
                                                       const std::function<bool()> &cancelled,
                                                       QImage *grey)
{
    // The grey page is made here and handed on: perform reads a grey page within its pixels as it is.
    // The size is taken from the image itself, whose resolution a smaller copy would not keep.
    const QSizeF size = pointSize.value_or(smartPointSize(image));
    const QImage page = image.isNull() ? image : TesseractRecognizer::greyPage(withinRecognisedPixels(image));
    if (grey)
        *grey = page;
    // The completion has always run when perform returns, so no wait is needed.
    std::optional<SmartFoundPage> result;
    perform(
        page,
        [&result](std::optional<SmartFoundPage> found, std::exception_ptr) { result = std::move(found); },
        size,
        cancelled);
    return result;
}

QStringList zqVisionOCR::availableLanguages()
{
    QStringList tags;
    for (const QString &name : TesseractRecognizer::installedLanguages()) {
        const QString tag = TesseractRecognizer::languageTag(name);
        if (!tag.isEmpty())
            tags.append(tag);
    }
    if (tags.isEmpty())
        zqLogWarning(u"Tesseract OCR. Error supported languages: no trained data found"_s);
    return tags;
}
