// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocumentManagerGeneric.h"
#include "content/SmartPDFDocumentManagerGenericPrivate.h"
#include "content/SmartPDFPage.h"
#include "content/SmartPDFPageImages.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "platform/pdf/PdfError.h"

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace
{

QString indexListText(const QList<int> &indexes)
{
    QStringList texts;
    for (int index : indexes)
        texts.append(QString::number(index));
    return u'[' + texts.join(u", "_s) + u']';
}

// The page of a record made from an image.
std::shared_ptr<SmartPDFPage> imagePage(const SmartPDFPageMeta &meta)
{
    // A JPEG that came as such is put on the page unchanged while no preset asks for less.
    if (!meta.squeeze && !meta.originalImageData.isEmpty())
        return SmartPDFPage::fromEncodedImage(meta.originalImageData, smartPointSize(*meta.originalImage));
    const SmartImageMeta optimized = optimizeImage(*meta.originalImage, meta.squeeze.get());
    if (optimized.image.isNull()) {
        zqLogWarning(u"Failed to create PDFPage: optimized image has no valid CGImage"_s);
        return nullptr;
    }
    return SmartPDFPage::fromImage(optimized.image);
}

// The compressed image of a record's original page, when the preset gives one that should be used.
std::shared_ptr<SmartPDFPage> squeezedPage(const SmartPDFPageMeta &meta)
{
    SmartPDFPage &original = *meta.originalPage;
    const bool keepSqueezed = meta.foundPage && meta.originalPageHasText;
    const std::optional<SmartImageMeta> result = optimizeImage(original, *meta.squeeze);
    if (!result)
        return nullptr;
    std::optional<qint64> originalBytes;
    if (!keepSqueezed) {
        try {
            originalBytes = original.singlePageData().size();
        } catch (const PdfError &error) {
            zqLogDebug(u"#pdf page size: "_s + error.detail());
        }
    }
    if (smartKeepsOriginalPage(keepSqueezed, originalBytes, result->count))
        return nullptr;
    if (result->image.isNull()) {
        zqLogWarning(u"Squeezed image has no valid CGImage, falling back to original page"_s);
        return nullptr;
    }
    auto page = SmartPDFPage::fromImage(result->image);
    if (!page)
        return nullptr;
    page->setFoundPage(meta.foundPage ? meta.foundPage : std::optional(original.extractFoundPage()));
    page->setTextRotation(meta.textRotation - meta.originalPageRotation);
    return page;
}

} // namespace

bool smartKeepsOriginalPage(bool keepSqueezed, std::optional<qint64> originalPageBytes, qint64 squeezedBytes)
{
    return !keepSqueezed && originalPageBytes && *originalPageBytes < squeezedBytes;
}

std::shared_ptr<SmartPDFPage> SmartPDFDocumentManagerGeneric::generatePage(const SmartPDFPageMeta &meta)
{
    std::shared_ptr<SmartPDFPage> page;
    int ownRotation = 0;
    if (meta.originalImage) {
        page = imagePage(meta);
        if (!page)
            return nullptr;
        page->setFoundPage(meta.foundPage);
        page->setTextRotation(meta.textRotation);
    } else if (meta.originalPage) {
        if (meta.squeeze)
            page = squeezedPage(meta);
        if (!page) {
            page = meta.originalPage->clone();
            page->setFoundPage(meta.foundPage);
            page->setTextRotation(meta.textRotation);
            // The page as it was loaded: its own rotation is the one the record keeps.
            ownRotation = meta.originalPageRotation;
        }
    } else {
        return nullptr;
    }
    try {
        page->setRotation(ownRotation + meta.rotation);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf rotate generated page: "_s + error.detail());
    }
    page->setWatermarkText(meta.watermarkText);
    Q_EMIT pageGenerated(page);
    return page;
}

void SmartPDFDocumentManagerGeneric::regeneratePage(const SmartPDFPageMeta &meta, bool force)
{
    auto page = generatePage(meta);
    if (!page)
        return;
    zqMainSync([&] {
        // Looked up on the main thread, where the records change.
        d->replaceNow(pageIndexForId(meta.id()), std::move(page), meta, force);
    });
}

bool SmartPDFDocumentManagerGeneric::move(const QList<int> &indexes, int target)
{
    return zqMainSync([&] {
        zqLogInfo(u"Move pages at "_s + indexListText(indexes) + u" to "_s + QString::number(target));
        // Every given page is taken out and put back: a repeated or missing index would take out pages
        // that are never put back.
        const int count = d->pdfDoc->pageCount();
        const std::set<int> distinct(indexes.begin(), indexes.end());
        const bool valid = count == d->pagesMeta.size() && qsizetype(distinct.size()) == indexes.size()
                           && target >= 0 && target <= count
                           && std::all_of(indexes.begin(), indexes.end(), [count](int index) {
                                  return index >= 0 && index < count;
                              });
        if (!valid) {
            zqLogWarning(u"Refused to move pages at "_s + indexListText(indexes) + u" to "_s
                         + QString::number(target) + u" of "_s + QString::number(count) + u" pages"_s);
            return false;
        }
        QList<std::pair<std::shared_ptr<SmartPDFPage>, SmartPDFPageMeta>> moving;
        for (int index : indexes) {
            auto page = d->pdfDoc->smartPage(index);
            if (!page)
                return false;
            moving.append({page, d->pagesMeta[index]});
        }
        ++d->silent;
        d->beginUndoGroup();
        int position = target - int(std::count_if(indexes.begin(), indexes.end(), [target](int index) {
                           return index < target;
                       }));
        for (auto it = distinct.rbegin(); it != distinct.rend(); ++it)
            d->removeNow(*it);
        // A record keeps the original it was made from: the page in the document may be a compressed
        // rendition of it, which must not become the source of the next one.
        for (const auto &[page, meta] : moving) {
            if (d->insertNow(page, position, meta))
                ++position;
        }
        d->endUndoGroup();
        --d->silent;
        setNeedsUpdateDocumentBytes();
        return true;
    });
}

void SmartPDFDocumentManagerGeneric::rotate(int index, bool left)
{
    zqLogInfo(u"Rotate page at index "_s + QString::number(index) + (left ? u" left"_s : u" right"_s));
    const std::optional<SmartPDFPageMeta> current = zqMainSync([&] { return pageMeta(index); });
    if (!current)
        return;
    SmartPDFPageMeta turned = *current;
    turned.rotation = smartNormalizedRotation(turned.rotation + (left ? -90 : 90));
    regeneratePage(turned, false);
}
