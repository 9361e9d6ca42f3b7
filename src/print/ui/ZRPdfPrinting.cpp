// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPdfPrinting.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Sends a PDF to the printer as one image per page. Sizes start in points, 72 to the inch, and are
// scaled twice: to the printer's resolution for the area covered, and to the capped one for the
// image drawn into it. Orientation and page range are settled before the first page is painted.
constexpr double maximumRenderDpi = 300;

QSizeF shownSize(const PdfPage &page)
{
    const QSizeF size = page.mediaBox().size();
    // A quarter turn swaps the sides: 595 by 842 rotated by 90 is shown as 842 by 595.
    return page.rotation() % 180 == 0 ? size : size.transposed();
}

} // namespace

bool zrPrintPdf(QPrinter &printer, PdfDocument &pdf, bool fitToPaper)
{
    if (pdf.pageCount() == 0)
        return false;
    const QSizeF firstSize = shownSize(*pdf.page(0));
    // The first page of the PDF decides for the whole job, even when the range starts later. It
    // must be set before the paint rectangle is read below.
    printer.setPageOrientation(firstSize.width() > firstSize.height() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    int first = 0;
    int last = pdf.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The printer counts from 1: in ten pages, 3 to 5 becomes 2 to 4, and 8 to 20 ends at 9.
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() - 1, first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        zqLogError(u"#print the printer could not be opened"_s);
        return false;
    }
    const double resolution = printer.resolution();
    const double renderDpi = std::min(resolution, maximumRenderDpi);
    const QRectF paintRect = printer.pageLayout().paintRectPixels(int(resolution));
    for (int index = first; index <= last; ++index) {
        // Opening the painter has already begun the first page, so a new one is needed only from
        // the second on.
        if (index > first && !printer.newPage())
            return false;
        const std::shared_ptr<PdfPage> page = pdf.page(index);
        const QSizeF points = shownSize(*page);
        QSizeF target = points * (resolution / 72.0);
        if (fitToPaper && (target.width() > paintRect.width() || target.height() > paintRect.height()))
            target.scale(paintRect.size(), Qt::KeepAspectRatio);
        try {
            // At 600 dots per inch a page 595 points wide covers 4958 pixels but is rendered 2479
            // wide.
            const QImage image = page->render((points * (renderDpi / 72.0)).toSize());
            painter.drawImage(QRectF(QPointF(0, 0), target), image);
        } catch (const std::exception &error) {
            // One damaged page prints blank; the rest of the job still prints.
            zqLogWarning(u"#print page %1 could not be rendered: "_s.arg(index + 1) + zqDescribe(error));
        }
        if (printer.printerState() == QPrinter::Aborted)
            return false;
    }
    return painter.end();
}
