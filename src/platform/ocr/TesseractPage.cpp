// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/TesseractPage.h"

#include "platform/ocr/OcrError.h"
#include "platform/ocr/TesseractRecognizerPrivate.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/pageiterator.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

bool cancelRequested(void *stop, int)
{
    return static_cast<const OcrStop *>(stop)->isCancelled();
}

// Refuses to go on where the stop is reached: a cancel fails the recognition, a deadline times it out.
void checkStop(tesseract::TessBaseAPI &engine, const OcrStop &stop)
{
    if (stop.isCancelled()) {
        engine.Clear();
        throw OcrError(OcrError::Case::recognitionFailed, u"cancelled"_s);
    }
    if (stop.isLate()) {
        engine.Clear();
        throw OcrError(OcrError::Case::timedOut, u"deadline"_s);
    }
}

// The engine's layout analysis runs before any word is read and looks at neither the cancel nor the
// deadline; its time grows much faster than the specks of ink the page holds. Receipts and invoices hold
// up to about 13,000 per million pixels (letters, and the grain of a photo); on an A4 page at 300 dpi
// 26,000 take the analysis 3 s, 40,000 a minute. A page with more than this is given up before the
// analysis starts.
constexpr int mostSpecksPerMegapixel = 30000;

bool hasFarTooManySpecks(tesseract::TessBaseAPI &engine, QSize size)
{
    Pix *thresholded = engine.GetThresholdedImage();
    if (!thresholded)
        return false;
    l_int32 specks = 0;
    const bool counted = pixCountConnComp(thresholded, 8, &specks) == 0;
    pixDestroy(&thresholded);
    const double megapixels = std::max(1.0, double(size.width()) * size.height() / 1e6);
    return counted && specks > mostSpecksPerMegapixel * megapixels;
}

// A text block of the page layout and the boxes of its lines.
struct LayoutBlock {
    QRect box;
    QList<QRect> lines;
};

// The text blocks of a page's layout, from its start.
QList<LayoutBlock> textBlocks(tesseract::PageIterator *it)
{
    QList<LayoutBlock> blocks;
    if (!it)
        return blocks;
    it->Begin();
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
            if (!tesseract::PTIsTextType(it->BlockType())) {
                blocks.append(LayoutBlock{}); // a placeholder; its lines are skipped below
                continue;
            }
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom);
            blocks.append(LayoutBlock{QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), {}});
        }
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!blocks.isEmpty() && !blocks.last().box.isNull()
            && it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            blocks.last().lines.append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    } while (it->Next(tesseract::RIL_TEXTLINE));
    blocks.removeIf([](const LayoutBlock &block) { return block.box.isNull(); });
    return blocks;
}

// Whether most lines of a stand level with a line of b: labels and their amounts, one table of print.
bool linesLevelWith(const LayoutBlock &a, const LayoutBlock &b)
{
    qsizetype level = 0;
    for (const QRect &line : a.lines) {
        const bool found = std::any_of(b.lines.begin(), b.lines.end(), [&](const QRect &other) {
            return std::abs(line.center().y() - other.center().y()) * 2
                   < std::min(line.height(), other.height());
        });
        level += found ? 1 : 0;
    }
    return !a.lines.isEmpty() && level * 2 > a.lines.size();
}

// Whether the page layout analysis finds columns of text: two text blocks beside each other
// (overlapping vertically over half the lower one's height, with no horizontal overlap) whose lines do
// not stand level, as labels and their amounts do.
bool hasColumnsSideBySide(tesseract::PageIterator *layout)
{
    const QList<LayoutBlock> blocks = textBlocks(layout);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        for (qsizetype j = i + 1; j < blocks.size(); ++j) {
            const LayoutBlock &a = blocks[i];
            const LayoutBlock &b = blocks[j];
            const int shared = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
            const bool beside = a.box.right() < b.box.left() || b.box.right() < a.box.left();
            if (!beside || shared * 2 <= std::min(a.box.height(), b.box.height()))
                continue;
            const LayoutBlock &fewer = a.lines.size() <= b.lines.size() ? a : b;
            const LayoutBlock &more = &fewer == &a ? b : a;
            if (!linesLevelWith(fewer, more))
                return true;
        }
    }
    return false;
}

} // namespace

class TesseractPagePrivate
{
public:
    TesseractPagePrivate(tesseract::TessBaseAPI &engine,
                         const QImage &image,
                         int dpi,
                         const OcrSettings &settings,
                         const OcrStop &stop)
        : engine(engine)
        , grey(TesseractRecognizer::greyPage(image))
        , dpi(dpi)
        , settings(settings)
        , stop(stop)
    {
    }

    // The page in the engine in mode: told from its paper anew where it stands in another mode (the
    // page layout analysis takes the rules it finds out of the thresholded page), and its specks
    // counted the first time.
    void setIn(tesseract::PageSegMode wanted)
    {
        if (mode == wanted)
            return;
        chooseTesseractThresholding(engine, settings.localThreshold, grey.size());
        engine.SetPageSegMode(wanted);
        engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        engine.SetSourceResolution(std::clamp(dpi, 70, 2400));
        mode = wanted;
        columns.reset();
        if (!noise)
            noise = hasFarTooManySpecks(engine, grey.size());
    }

    // The mode the page is first laid out in: the whole page's layout where columns side by side are
    // looked for, one block of text otherwise.
    tesseract::PageSegMode firstMode() const
    {
        return settings.accurate ? tesseract::PSM_AUTO : tesseract::PSM_SINGLE_BLOCK;
    }

    tesseract::TessBaseAPI &engine;
    const QImage grey;
    const int dpi;
    const OcrSettings settings;
    const OcrStop stop;
    std::optional<tesseract::PageSegMode> mode; // the engine's page is set in this mode
    std::optional<bool> noise;                  // far more specks than any text
    // Whether the page's layout has columns side by side, where its layout was made to tell.
    std::optional<bool> columns;
};

TesseractPage::TesseractPage(const QImage &image, int dpi, const OcrSettings &settings, const OcrStop &stop)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        throw OcrError(OcrError::Case::recognitionFailed, u"empty image"_s);
    tesseract::TessBaseAPI &engine = tesseractEngineFor(settings);
    checkStop(engine, stop);
    d = std::make_unique<TesseractPagePrivate>(engine, image, dpi, settings, stop);
}

TesseractPage::~TesseractPage()
{
    d->engine.Clear();
}

int TesseractPage::layoutWordHeight()
{
    d->setIn(d->firstMode());
    if (*d->noise)
        return 0;
    std::vector<int> heights;
    // The layout stays made, for the reading to take it (a second analysis would make it again).
    const std::unique_ptr<tesseract::PageIterator> it(d->engine.AnalyseLayout());
    if (it) {
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                heights.push_back(bottom - top);
        } while (it->Next(tesseract::RIL_WORD));
    }
    if (d->settings.accurate)
        d->columns = hasColumnsSideBySide(it.get());
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

QList<OcrLine> TesseractPage::recognize()
{
    tesseract::TessBaseAPI &engine = d->engine;
    d->setIn(d->firstMode());
    if (*d->noise) {
        engine.Clear();
        throw OcrError(OcrError::Case::timedOut, u"the page is noise"_s);
    }
    // Text in one column (a till receipt) is read as one block: the page layout analysis cuts its lines
    // at the wide gap between a label and its amount and loses amounts at the edge. The layout is looked
    // at first (a small part of the reading), and a page with columns side by side keeps it.
    if (d->settings.accurate && !d->columns) {
        const std::unique_ptr<tesseract::PageIterator> layout(engine.AnalyseLayout());
        d->columns = hasColumnsSideBySide(layout.get());
    }
    if (d->settings.accurate && !*d->columns)
        d->setIn(tesseract::PSM_SINGLE_BLOCK);
    checkStop(engine, d->stop);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &cancelRequested;
    monitor.cancel_this = const_cast<OcrStop *>(&d->stop);
    if (d->stop.deadline)
        monitor.end_time = *d->stop.deadline;
    const int status = engine.Recognize(&monitor);
    checkStop(engine, d->stop);
    if (status != 0) {
        engine.Clear();
        throw OcrError(OcrError::Case::recognitionFailed, u"recognize"_s);
    }
    QList<OcrLine> lines = linesOfTesseractReading(engine);
    engine.Clear();
    d->mode.reset();
    d->columns.reset();
    return lines;
}
