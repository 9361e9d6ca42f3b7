// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintDocument.h"

#include "foundation/ZqLogger.h"
#include "print/QPPrintDocumentSection.h"
#include "print/QPPrintPagination.h"
#include "print/QPPrintPainter.h"
#include "print/ZRPrintError.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

// Lays sections out into pages and draws those pages to a painter, an image or a PDF. render()
// fills the page list from the sections through QPPrintPagination; paintPage, pageImage and
// writePdf only read that list and hand each page to qpPaintPage with the document's font. So
// render() has to come first, and again after setSections, which empties the list. One unit of a
// page is one point throughout, which is why the image and the PDF are both set to 72 dots per
// inch.
class QPPrintDocumentPrivate
{
public:
    QList<std::shared_ptr<QPPrintDocumentSection>> sections;
    QFont font{u"Liberation Sans"_s, 8};
    QList<QPPrintPage> pages;
    bool completed = false;
};

namespace
{

// A page of 842 x 595 becomes paper of 595 x 842 in landscape. ExactMatch keeps the given size
// instead of snapping to a standard paper, and the margins are zero because the page's own margins
// are already part of its layout.
QPageLayout layoutFor(QSizeF size)
{
    // A landscape page is a portrait paper turned, so that printers and viewers see it as such.
    const bool landscape = size.width() > size.height();
    const QPageSize paper(landscape ? size.transposed() : size,
                          QPageSize::Point,
                          QString(),
                          QPageSize::ExactMatch);
    return QPageLayout(paper,
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(),
                       QPageLayout::Point);
}

} // namespace

QPPrintDocument::QPPrintDocument()
    : d(std::make_unique<QPPrintDocumentPrivate>())
{
}

QPPrintDocument::~QPPrintDocument() = default;

const QList<std::shared_ptr<QPPrintDocumentSection>> &QPPrintDocument::sections() const
{
    return d->sections;
}

void QPPrintDocument::setSections(QList<std::shared_ptr<QPPrintDocumentSection>> sections)
{
    d->sections = std::move(sections);
    d->pages.clear();
    d->completed = false;
}

QFont QPPrintDocument::font() const
{
    return d->font;
}

void QPPrintDocument::setFont(const QFont &font)
{
    d->font = font;
}

// Page indexes run on across the sections. A cancelled run keeps the pages made so far, so
// completed() and not hasPages() tells whether the document is whole.
void QPPrintDocument::render(const std::atomic<bool> *cancel, const Progress &progress)
{
    d->pages.clear();
    d->completed = false;
    for (const std::shared_ptr<QPPrintDocumentSection> &section : std::as_const(d->sections)) {
        qsizetype next = 0;
        while (next < section->values.size()) {
            if (cancel && cancel->load())
                return;
            // next is the first row not yet laid out; the loop ends only when it reaches the row
            // count, so fillPage has to move it on even past a row that fits no page.
            d->pages.append(QPPrintPagination::fillPage(*section, int(d->pages.size()), d->font, next));
            if (progress)
                progress(int(d->pages.size()));
        }
    }
    d->completed = true;
}

bool QPPrintDocument::completed() const
{
    return d->completed;
}

bool QPPrintDocument::hasPages() const
{
    return !d->pages.isEmpty();
}

const QList<QPPrintPage> &QPPrintDocument::pages() const
{
    return d->pages;
}

// Read from the sections, not the pages, so it needs no render(); 0 without sections.
double QPPrintDocument::pageWidth() const
{
    double width = 0;
    for (const std::shared_ptr<QPPrintDocumentSection> &section : d->sections)
        width = std::max(width, section->pageSize.width());
    return width;
}

void QPPrintDocument::paintPage(QPainter &painter, int index) const
{
    if (index >= 0 && index < d->pages.size())
        qpPaintPage(painter, d->pages.at(index), d->font);
}

QImage QPPrintDocument::pageImage(int index, double scale) const
{
    if (index < 0 || index >= d->pages.size())
        return {};
    QImage image((d->pages.at(index).size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // 72 dots per inch, scaled up: the fonts keep the sizes the pagination measured.
    image.setDotsPerMeterX(2835);
    // 72 dots per inch / 0.0254 metres = 2834.6, rounded.
    image.setDotsPerMeterY(2835);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    qpPaintPage(painter, d->pages.at(index), d->font);
    return image;
}

void QPPrintDocument::writePdf(const QString &path, const std::atomic<bool> *cancel) const
{
    if (d->pages.isEmpty())
        throw ZRPrintError(ZRPrintError::Case::nothingToPrint);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        zqLogError(u"#print cannot write the PDF: "_s + file.errorString());
        throw ZRPrintError(ZRPrintError::Case::writeFailed);
    }
    {
        // The writer lives in a block of its own so that it is finished with the file before
        // commit() below.
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setCreator(u"Dorvane Kestrum"_s);
        writer.setPageLayout(layoutFor(d->pages.first().size));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            throw ZRPrintError(ZRPrintError::Case::writeFailed);
        }
        for (qsizetype i = 0; i < d->pages.size(); ++i) {
            if (cancel && cancel->load()) {
                painter.end();
                file.cancelWriting();
                throw ZRPrintError(ZRPrintError::Case::cancelled);
            }
            // begin() has already opened the first page. For later ones the layout must be set
            // before newPage(), as it applies to the page started next.
            if (i > 0) {
                writer.setPageLayout(layoutFor(d->pages.at(i).size));
                writer.newPage();
            }
            qpPaintPage(painter, d->pages.at(i), d->font);
        }
        painter.end();
    }
    // Write errors during painting, such as a full disk, also surface here: commit() then fails
    // and the old file stays.
    if (!file.commit()) {
        zqLogError(u"#print cannot write the PDF: "_s + file.errorString());
        throw ZRPrintError(ZRPrintError::Case::writeFailed);
    }
}
