// SPDX-License-Identifier: AGPL-3.0-or-later
// Reads the found content the import's feature step reads (the text and the words of the first 3 pages)
// of a 3-page PDF and of a small PDF whose page tree lists one page 100,000 times, and prints both times
// and their ratio (best of several runs, wall clock, opening included). The long tree should cost about
// what the short document does.
#include "content/JavascriptFeaturesAPI.h"
#include "support/MinimalPdf.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{

constexpr int references = 100'000;
constexpr int runs = 5;

MinimalPdf::Page receiptPage(int number)
{
    MinimalPdf::Page page;
    for (int line = 0; line < 30; ++line)
        page.content += MinimalPdf::text(40,
                                         800 - line * 20,
                                         10,
                                         "Page " + QByteArray::number(number) + " item "
                                             + QByteArray::number(line) + " 2024-03-12 125,00 EUR VAT 19%");
    return page;
}

double bestMilliseconds(const QByteArray &pdf, qsizetype *characters)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<SmartFoundDocument> found = JavascriptFeaturesAPI::extractFoundDocument(pdf, {});
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        *characters = found && found->text ? found->text->size() : 0;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray threePages = MinimalPdf::build({receiptPage(1), receiptPage(2), receiptPage(3)});
    const QByteArray repeated = MinimalPdf::repeatedPage(receiptPage(1), references);
    qsizetype shortText = 0;
    qsizetype longText = 0;
    const double shortMs = bestMilliseconds(threePages, &shortText);
    const double longMs = bestMilliseconds(repeated, &longText);
    std::printf("found content of the first 3 pages, best of %d runs\n", runs);
    std::printf("  3-page PDF (%lld bytes, %lld characters):             %9.2f ms\n",
                static_cast<long long>(threePages.size()),
                static_cast<long long>(shortText),
                shortMs);
    std::printf("  one page listed %d times (%lld bytes, %lld characters): %9.2f ms\n",
                references,
                static_cast<long long>(repeated.size()),
                static_cast<long long>(longText),
                longMs);
    std::printf("  ratio: %.2f\n", longMs / shortMs);
    return 0;
}
