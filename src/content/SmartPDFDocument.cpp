// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFDocument.h"

#include "content/SmartPDFPage.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfError.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

// Opens PDF data or files as a document whose pages are made as SmartPDFPage objects, and gathers
// their text and lines into found-content records. The static openers turn a PdfError into an
// absent document, while the constructors let it through. The record builders start from the same
// head with author, creator and source, then add pages by walking smartPages() or through
// distinctPagesText(). That last method is the shared reading loop behind string() and
// extractFoundWords(): it builds the joined text and hands each page's layer to a callback, so
// text and words come from one reading.
SmartPDFDocument::SmartPDFDocument(const QByteArray &data)
    : PdfDocument(data)
{
}

SmartPDFDocument::SmartPDFDocument(const QString &filePath)
    : PdfDocument(filePath)
{
}

std::unique_ptr<SmartPDFDocument> SmartPDFDocument::fromData(const QByteArray &data)
{
    // Only PdfError becomes nullptr; another exception, such as a failed allocation, still reaches
    // the caller.
    try {
        return std::make_unique<SmartPDFDocument>(data);
    } catch (const PdfError &error) {
        // The absent document is the answer here; callers that need the reason use the constructor.
        zqLogInfo(QStringLiteral("#pdf cannot open the data: ") + error.detail());
        return nullptr;
    }
}

std::optional<QString> SmartPDFDocument::textOfData(const QByteArray &data)
{
    const std::unique_ptr<SmartPDFDocument> document = fromData(data);
    // An absent result has two causes that the caller cannot tell apart: bytes that did not open,
    // and a document in which no page has text.
    return document ? document->string() : std::nullopt;
}

std::unique_ptr<SmartPDFDocument> SmartPDFDocument::fromFile(const QString &filePath)
{
    try {
        return std::make_unique<SmartPDFDocument>(filePath);
    } catch (const PdfError &error) {
        zqLogInfo(QStringLiteral("#pdf cannot open %1: %2").arg(filePath, error.detail()));
        return nullptr;
    }
}

std::shared_ptr<PdfPage> SmartPDFDocument::makePage()
{
    return std::make_shared<SmartPDFPage>();
}

std::shared_ptr<SmartPDFPage> SmartPDFDocument::smartPage(int index)
{
    // The cast gives nullptr for a page of another class and for a null page alike; on success the
    // result shares ownership with the pointer page() returned.
    return std::dynamic_pointer_cast<SmartPDFPage>(page(index));
}

QList<std::shared_ptr<SmartPDFPage>> SmartPDFDocument::smartPages()
{
    QList<std::shared_ptr<SmartPDFPage>> pages;
    pages.reserve(pageCount());
    for (int i = 0; i < pageCount(); ++i) {
        // Skipped pages leave no gap, so a position in this list equals the page index only while
        // no page before it was skipped.
        if (auto smart = smartPage(i))
            pages.append(std::move(smart));
    }
    return pages;
}

SmartFoundDocument SmartPDFDocument::foundDocumentHead() const
{
    SmartFoundDocument found;
    found.author = author();
    found.creator = creator();
    found.source = QStringLiteral("pdf");
    return found;
}

SmartFoundDocument SmartPDFDocument::extractFoundDocument()
{
    SmartFoundDocument found = foundDocumentHead();
    QList<SmartFoundPage> pages;
    for (const auto &page : smartPages())
        pages.append(page->extractFoundPage());
    found.pages = std::move(pages);
    return found;
}

SmartFoundDocument SmartPDFDocument::cachedFoundDocument()
{
    SmartFoundDocument found = foundDocumentHead();
    QList<SmartFoundPage> pages;
    for (const auto &page : smartPages()) {
        const std::optional<SmartFoundPage> &stored = page->foundPage();
        // A stored layer without items counts as not stored, so such a page is extracted again on
        // each call.
        if (stored && stored->items && !stored->items->isEmpty())
            pages.append(*stored);
        else
            pages.append(page->extractFoundPage());
    }
    found.pages = std::move(pages);
    return found;
}

// With page keys 5, 7, 5 and the texts "A" and "B", the result is "A\nB" and the third visit gets
// no layer.
std::optional<QString> SmartPDFDocument::distinctPagesText(
    const std::function<void(int index, const std::optional<PdfTextLayer> &layer)> &visit)
{
    QString text;
    bool any = false;
    bool first = true;
    std::unordered_set<int> readPages;
    // The keys come from one walk of the page tree, so that a page listed again costs neither a lookup
    // nor a page object.
    const std::vector<int> keys = pageObjectKeys();
    for (int i = 0; i < pageCount(); ++i) {
        const int key = keys[size_t(i)];
        // A negative key is not entered in the set, so pages with such keys are each read and none
        // is taken for a repeat.
        if (key >= 0 && !readPages.insert(key).second) {
            visit(i, std::nullopt);
            continue;
        }
        const std::shared_ptr<PdfPage> pdfPage = page(i);
        if (!first)
            text += QLatin1Char('\n');
        // The separator is written before the page is read, so an unreadable page still leaves its
        // empty line: "A", a failure and "C" give "A\n\nC".
        first = false;
        std::optional<PdfTextLayer> layer;
        try {
            layer = pdfPage->textLayer();
            text += layer->text();
            any = any || !layer->text().isEmpty();
        } catch (const PdfError &error) {
            // One unreadable page must not cost the text of the others.
            zqLogWarning(QStringLiteral("#pdf no text for page %1: %2").arg(i).arg(error.detail()));
        }
        visit(i, layer);
    }
    // Separators alone do not count as text: two blank pages build "\n", yet the result is
    // nullopt.
    return any ? std::optional<QString>(text) : std::nullopt;
}

SmartFoundDocument SmartPDFDocument::extractFoundWords(int maxPages)
{
    SmartFoundDocument found = foundDocumentHead();
    // Each page's text layer is read once, for the whole text and for the words of the first pages.
    QList<SmartFoundPage> pages;
    // A negative maxPages becomes 0: no words are collected, but the whole text is still read.
    const int wanted = std::max(maxPages, 0);
    found.text = distinctPagesText([&](int index, std::optional<PdfTextLayer> layer) {
        // The limit counts pages already taken, not the index. With maxPages 2 and a first page
        // that is no SmartPDFPage, the second and third supply the words.
        const auto smart = pages.size() < wanted ? smartPage(index) : nullptr;
        if (!smart)
            return;
        QRectF mediaBox;
        try {
            mediaBox = smart->mediaBox();
        } catch (const PdfError &) {
            layer.reset(); // the page's own extraction reports it
        }
        // The layer already read is used only with a finite media box. A page listed again arrives
        // without a layer and goes through its own extraction, so it adds words a second time
        // although its text is joined once.
        pages.append(layer && std::isfinite(mediaBox.width()) && std::isfinite(mediaBox.height())
                             && std::isfinite(mediaBox.x()) && std::isfinite(mediaBox.y())
                         ? smart->foundWords(mediaBox, *layer)
                         : smart->extractFoundWords());
    });
    found.pages = std::move(pages);
    return found;
}

std::optional<QString> SmartPDFDocument::string()
{
    return distinctPagesText([](int, const std::optional<PdfTextLayer> &) {});
}
