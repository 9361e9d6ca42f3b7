// SPDX-License-Identifier: AGPL-3.0-or-later
// Feeds arbitrary bytes through what an imported file meets first: opening, the text layer of the first
// pages and a small raster of each. Every failure must be a PdfError; anything else is a finding.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPage.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{

constexpr int maxPages = 3;
constexpr double maxSide = 200;

void exercisePage(PdfPage &page)
{
    const PdfTextLayer layer = page.textLayer();
    for (const PdfTextLine &line : layer.lines())
        (void)layer.boundsOfRange(0, line.text.size());
    (void)page.annotations();
    const QRectF box = page.mediaBox();
    const double longest = std::max(box.width(), box.height());
    if (!(longest > 0) || !std::isfinite(longest))
        return;
    const double scale = maxSide / longest;
    const QSize size(std::max(1, int(box.width() * scale)), std::max(1, int(box.height() * scale)));
    (void)page.render(page.rotation() % 180 ? size.transposed() : size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        PdfDocument document(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        (void)document.author();
        (void)document.creator();
        for (int i = 0; i < std::min(document.pageCount(), maxPages); ++i) {
            try {
                exercisePage(*document.page(i));
            } catch (const PdfError &) {
                // A damaged page; the next one may still be readable.
            }
        }
        if (document.pageCount() > 0)
            (void)document.page(0)->singlePageData();
    } catch (const PdfError &) {
        // Refused input is the expected outcome for most of it.
    }
    return 0;
}
