// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmbeddedImage.h"
#include "content/PDFReadError.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocumentManagerGeneric.h"
#include "content/SmartPDFDocumentManagerGenericPrivate.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "platform/pdf/PdfError.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// A picture delivered as decoded pixels is taken to be a 300-dpi scan.
constexpr double pointsPerPixelOfScan = 0.24;

// The last picture a sidecar page carries: decoded, and for a JPEG its stored bytes as well.
struct SidecarPicture {
    QImage image;
    // Filled with the embedded image's stored bytes when those were decoded, and empty for raw
    // pixels; the insertion code uses this emptiness to choose how the page is built.
    QByteArray jpeg;
};

} // namespace

// Document and record list must change together, so the page goes in first and the record follows
// only on success. A refusal or an error therefore leaves both as they were. The meta is a copy,
// so what is captured into it here does not reach the caller.
bool SmartPDFDocumentManagerGenericPrivate::insertNow(const std::shared_ptr<SmartPDFPage> &page,
                                                      int index,
                                                      SmartPDFPageMeta meta)
{
    if (index == -1)
        index = pdfDoc->pageCount();
    // The index must fit both lists: with 5 pages but 3 records, index 4 would suit the document
    // and lie beyond the end of the record list.
    if (!page || index < 0 || index > pdfDoc->pageCount() || index > pagesMeta.size()) {
        zqLogWarning(u"Tried to insert a page out of index: "_s + QString::number(index));
        return false;
    }
    meta.captureOriginal(page);
    try {
        if (!pdfDoc->insertPage(page, index)) {
            zqLogWarning(u"Tried to insert a page already in the document at: "_s + QString::number(index));
            return false;
        }
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf insert page: "_s + error.detail());
        return false;
    }
    pagesMeta.insert(index, meta);
    // Undoing goes through remove(), which registers the matching insertion in turn, so the step
    // can be redone.
    registerUndo([index](SmartPDFDocumentManagerGeneric &manager) { manager.remove(index); });
    q->setNeedsUpdateDocumentBytes();
    return true;
}

bool SmartPDFDocumentManagerGenericPrivate::removeNow(int index)
{
    // The index is checked against the records here, and smartPage() then has to deliver a page;
    // this way -1 is refused and does not mean the end, as it does for insertion.
    const auto page = index >= 0 && index < pagesMeta.size() ? pdfDoc->smartPage(index) : nullptr;
    if (!page) {
        zqLogWarning(u"Tried to remove a page out of index: "_s + QString::number(index));
        return false;
    }
    // Copied before the removal, because the undo step needs the record after it has left the
    // list.
    const SmartPDFPageMeta meta = pagesMeta[index];
    try {
        pdfDoc->removePage(index);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf remove page: "_s + error.detail());
        return false;
    }
    pagesMeta.removeAt(index);
    // The closure shares ownership of the page, which keeps it alive outside the document; undoing
    // puts back the same object with its former record.
    registerUndo([page, index, meta](SmartPDFDocumentManagerGeneric &manager) {
        manager.d->insertNow(page, index, meta);
    });
    q->setNeedsUpdateDocumentBytes();
    return true;
}

void SmartPDFDocumentManagerGenericPrivate::replaceNow(int index,
                                                       std::shared_ptr<SmartPDFPage> page,
                                                       const SmartPDFPageMeta &meta,
                                                       bool force)
{
    const auto current = index >= 0 && index < pagesMeta.size() ? pdfDoc->smartPage(index) : nullptr;
    if (!current || !page)
        return;
    // A copy and not a reference, since this slot is overwritten below and the undo step needs the
    // old values.
    const SmartPDFPageMeta currentMeta = pagesMeta[index];
    if (current == page) {
        zqLogWarning(u"Replacing pages only allowed with different page object, not equal ones!"_s);
        return;
    }
    std::shared_ptr<SmartPDFPage> chosen = page;
    // Forcing writes the page out as a PDF of its own and reads it back, so the document receives
    // a new object and not the one passed in. A caller that goes on using its page pointer then no
    // longer holds the page in the document. When the rebuild fails, the page passed in is used
    // directly.
    if (force) {
        std::shared_ptr<SmartPDFPage> rebuilt;
        try {
            const auto document = SmartPDFDocument::fromData(page->singlePageData());
            rebuilt = document ? document->smartPage(0) : nullptr;
        } catch (const PdfError &error) {
            zqLogDebug(u"#pdf rebuild page: "_s + error.detail());
        }
        if (rebuilt)
            chosen = rebuilt;
        else
            zqLogWarning(u"Forced page materialization failed at index "_s + QString::number(index)
                         + u", using direct page replacement"_s);
    }
    // The new page goes in first, so that a failure leaves the old one where it was.
    try {
        // For index 2 the new page goes in at 3; removing the old page at 2 then moves it down to
        // 2, and the pages behind keep their places.
        if (!pdfDoc->insertPage(chosen, index + 1))
            return;
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf replace page: "_s + error.detail());
        return;
    }
    try {
        pdfDoc->removePage(index);
    } catch (const PdfError &error) {
        zqLogWarning(u"#pdf replace page: "_s + error.detail());
        // The old page is still at index, so taking out the new one behind it restores the former
        // order; the record has not been touched yet.
        pdfDoc->removePage(index + 1);
        return;
    }
    pagesMeta[index] = meta;
    // The same force value is passed on, so undoing a forced replacement rebuilds the old page
    // from its bytes as well.
    registerUndo([index, current, currentMeta, force](SmartPDFDocumentManagerGeneric &manager) {
        manager.replace(index, current, currentMeta, force);
    });
    q->setNeedsUpdateDocumentBytes();
}

bool SmartPDFDocumentManagerGenericPrivate::insertPictureNow(const std::shared_ptr<SmartPDFPage> &page,
                                                             const QImage &image,
                                                             int index,
                                                             SmartPDFPageMeta &meta)
{
    if (!page)
        return false;
    // An original image already in the record is kept. The record is the caller's own, so this
    // change remains there even when the insertion fails.
    if (!meta.originalImage)
        meta.originalImage = image;
    return insertNow(page, index, meta);
}

std::optional<SmartPDFPageMeta> SmartPDFDocumentManagerGeneric::pageMetaForId(const QString &id) const
{
    const int index = pageIndexForId(id);
    // The lookup and the list access use the same record list, so an index that was found is valid
    // here.
    return index < 0 ? std::nullopt : std::optional(d->pagesMeta[index]);
}

int SmartPDFDocumentManagerGeneric::pageIndexForId(const QString &id) const
{
    // A linear search that returns the first match; the position in the record list serves as the
    // page index.
    for (int i = 0; i < d->pagesMeta.size(); ++i) {
        if (d->pagesMeta[i].id() == id)
            return i;
    }
    return -1;
}

void SmartPDFDocumentManagerGeneric::replace(int index,
                                             std::shared_ptr<SmartPDFPage> page,
                                             const SmartPDFPageMeta &meta,
                                             bool force)
{
    zqMainSync([&] { d->replaceNow(index, std::move(page), meta, force); });
}

// Pages go in one by one through insertNow(), with position moving on only after a success.
// Inserting at 2 a document whose second of three pages is unavailable fills places 2 and 3, and
// two ids come back.
QStringList SmartPDFDocumentManagerGeneric::insert(SmartPDFDocument &document, int index)
{
    return zqMainSync([&]() -> QStringList {
        const bool sidecar = document.userInfo().contains(u"sidecar"_s);
        int position = index == -1 ? d->pdfDoc->pageCount() : index;
        if (position < 0 || position > d->pdfDoc->pageCount()) {
            zqLogWarning(u"Tried to insert document at invalid index: "_s + QString::number(position));
            return {};
        }
        QStringList ids;
        const int count = document.pageCount();
        // Each insertNow() would announce its own change; the raised count holds these back while
        // the byte count still turns stale.
        ++d->silent;
        // Each page registers its own undo step, and the group binds them into one.
        d->beginUndoGroup();
        {
            // Pages of one document share their fonts and images: they are copied once, not per page.
            const PdfSharedGraftScope sharedGraft(*d->pdfDoc);
            for (int i = 0; i < count; ++i) {
                const auto page = document.smartPage(i);
                if (!page)
                    continue;
                SmartPDFPageMeta meta;
                if (sidecar) {
                    std::optional<SidecarPicture> picture;
                    try {
                        // The callback overwrites the picture each time, so the last usable image
                        // wins. If the page holds three and the third cannot be decoded, the
                        // second is kept.
                        extractImages(*page, [&picture](const EmbeddedImage &image, const QString &) {
                            if (image.kind == EmbeddedImage::Kind::raw) {
                                // At 0.24 points per pixel, 2480 x 3508 pixels give 595.2 x
                                // 841.92, cut to 595 x 841 points.
                                const QSizeF points(std::trunc(image.image.width() * pointsPerPixelOfScan),
                                                    std::trunc(image.image.height() * pointsPerPixelOfScan));
                                picture = SidecarPicture{smartImageWithPointSize(image.image, points), {}};
                            } else if (const auto decoded = smartImageFromData(image.data)) {
                                picture = SidecarPicture{*decoded, image.data};
                            }
                        });
                    } catch (const PDFReadError &error) {
                        // Extraction that breaks off is only logged: a picture delivered before
                        // the error is still used, and without one the page itself goes in.
                        zqLogWarning(u"Problem extracting images "_s + zqDescribe(error));
                    }
                    if (picture) {
                        const QSizeF points = smartPointSize(picture->image);
                        meta.originalImageData = picture->jpeg;
                        // Stored bytes are handed over in encoded form together with the size in
                        // points taken from the decoded picture; raw pixels have no such bytes, so
                        // their page is made from the image.
                        const auto imagePage = picture->jpeg.isEmpty()
                                                   ? SmartPDFPage::fromImage(picture->image)
                                                   : SmartPDFPage::fromEncodedImage(picture->jpeg, points);
                        // Only a page that went in takes a place; otherwise the page itself goes in below.
                        if (d->insertPictureNow(imagePage, picture->image, position, meta)) {
                            ids.append(meta.id());
                            ++position;
                            continue;
                        }
                        // The failed attempt has left the picture's image and data in the record.
                        // A new record is needed, or the page inserted below would be described as
                        // made from that picture.
                        meta = SmartPDFPageMeta();
                    }
                }
                if (d->insertNow(page, position, meta)) {
                    ids.append(meta.id());
                    ++position;
                }
            }
        }
        d->endUndoGroup();
        // Lowered before the call below, which would otherwise stay quiet; if the caller had
        // raised the count itself, it is still above zero and nothing is announced.
        --d->silent;
        setNeedsUpdateDocumentBytes();
        return ids;
    });
}

QStringList SmartPDFDocumentManagerGeneric::append(SmartPDFDocument &document)
{
    return insert(document, -1);
}

QString SmartPDFDocumentManagerGeneric::insert(const std::shared_ptr<SmartPDFPage> &page,
                                               int index,
                                               SmartPDFPageMeta meta)
{
    // A record that already has an original image keeps it as its source; otherwise the page being
    // inserted becomes the original, replacing any page the record named.
    if (!meta.originalImage && page) {
        meta.originalPage = page;
        try {
            meta.originalAnnotations = page->annotations();
        } catch (const PdfError &error) {
            // Unreadable annotations do not stop the insertion; the record keeps whatever
            // annotations it came with.
            zqLogWarning(u"#pdf page annotations: "_s + error.detail());
        }
    }
    zqMainSync([&] { d->insertNow(page, index, meta); });
    return meta.id();
}

QString SmartPDFDocumentManagerGeneric::append(const std::shared_ptr<SmartPDFPage> &page)
{
    return insert(page, -1, SmartPDFPageMeta());
}

QString SmartPDFDocumentManagerGeneric::insert(const QImage &image, int index, SmartPDFPageMeta meta)
{
    if (image.isNull()) {
        zqLogWarning(u"Failed to get CGImage from SmartImage for PDF insertion"_s);
        return meta.id();
    }
    // A caller can pass the unprocessed image in the record and a processed one as the picture:
    // the page shows the latter and the record keeps the former. Since the image is set from here
    // on, the page overload called below does not enter an original page.
    if (!meta.originalImage)
        meta.originalImage = image;
    const auto page = SmartPDFPage::fromImage(image);
    if (!page) {
        zqLogError(u"Failed to create SmartPDFPage from image"_s);
        return meta.id();
    }
    return insert(page, index, std::move(meta));
}

QString SmartPDFDocumentManagerGeneric::append(const QImage &image, const SmartPDFPageMeta &meta)
{
    return insert(image, -1, meta);
}

void SmartPDFDocumentManagerGeneric::remove(int index)
{
    zqMainSync([&] { d->removeNow(index); });
}

void SmartPDFDocumentManagerGeneric::remove(const std::shared_ptr<SmartPDFPage> &page)
{
    // A null page or one belonging to another document becomes -1, which removeNow() refuses with
    // a warning; without the document check, the index of a foreign page could remove an unrelated
    // page here.
    const int index = page && page->document() == d->pdfDoc.get() ? page->index() : -1;
    remove(index);
}

SmartFoundDocument SmartPDFDocumentManagerGeneric::foundDocument() const
{
    SmartFoundDocument document;
    QList<SmartFoundPage> pages;
    // A record without a found page adds an empty one, so positions in the result match those of
    // the records. Only the pages are filled in, not author, creator or source.
    for (const SmartPDFPageMeta &meta : d->pagesMeta)
        pages.append(meta.foundPage.value_or(SmartFoundPage()));
    document.pages = pages;
    return document;
}

QVariantMap SmartPDFDocumentManagerGeneric::debugInfo() const
{
    QVariantList pages;
    for (int i = 0; i < d->pdfDoc->pageCount(); ++i) {
        const auto page = d->pdfDoc->smartPage(i);
        if (!page || i >= d->pagesMeta.size()) {
            // An empty entry stands in for a page that is no SmartPDFPage or has no record, which
            // keeps the list position equal to the page index.
            pages.append(QVariantMap());
            continue;
        }
        const SmartPDFPageMeta &meta = d->pagesMeta[i];
        qsizetype characters = 0;
        try {
            // The size counts UTF-16 units, so a character outside the basic plane, such as most
            // emoji, counts as 2.
            characters = page->textLayer().text().size();
        } catch (const PdfError &) {
            characters = 0; // an unreadable page has no text to count
        }
        pages.append(QVariantMap{
            {u"meta"_s,
             QVariantMap{{u"id"_s, meta.id()},
                         {u"fresh"_s, meta.fresh},
                         {u"rotation"_s, meta.rotation},
                         {u"textRotation"_s, meta.textRotation},
                         {u"hasOriginalImage"_s, meta.originalImage.has_value()},
                         {u"hasOriginalPage"_s, bool(meta.originalPage)}}},
            {u"page"_s, QVariantMap{{u"stringCount"_s, characters}}},
        });
    }
    // The count is that of the document's pages, and the list has one entry for each of them even
    // when there are fewer records.
    return QVariantMap{{u"count"_s, d->pdfDoc->pageCount()}, {u"pages"_s, pages}};
}
