// SPDX-License-Identifier: AGPL-3.0-or-later
// Turns one page of a 200-page text PDF with the document manager and writes the document back, as the
// page editing does; prints the time of loading, of the turn and of the write (best of several runs) and
// the peak resident memory of the process.
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFDocumentManagerGeneric.h"
#include "platform/pdf/PdfPage.h"
#include "support/MinimalPdf.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{

// A PDF is built in memory once; each of the five runs then loads it, turns one page, writes the
// document out and reopens the result to check the turn. The fastest time of each phase is kept
// separately, and building and checking stay outside the timed spans. Any failure ends the program
// with exit code 1 before results are printed.
constexpr int pageCount = 200;
constexpr int runs = 5;

QByteArray textPdf()
{
    QList<MinimalPdf::Page> pages;
    for (int p = 0; p < pageCount; ++p) {
        MinimalPdf::Page page;
        // The 40 lines go down from y = 800 to 800 - 39 * 18 = 98, so they stay on the page. The
        // number p * 40 + line runs from 0 to 7999 over the document, so no two lines have the
        // same text.
        for (int line = 0; line < 40; ++line)
            page.content += MinimalPdf::text(40,
                                             800 - line * 18,
                                             10,
                                             "Invoice line " + QByteArray::number(p * 40 + line)
                                                 + " Office supplies 3 x 12,50 EUR = 37,50 EUR VAT 19%");
        pages.append(page);
    }
    return MinimalPdf::build(pages, {}, {}, {{"factur-x.xml", QByteArray(20'000, 'x')}});
}

double milliseconds(const QElapsedTimer &timer)
{
    // Nanoseconds divided as a double keep the fraction that whole milliseconds would lose on a
    // short phase.
    return double(timer.nsecsElapsed()) / 1e6;
}

// This is a high-water mark for the whole process, in kilobytes on Linux. It never falls, so it
// includes building the PDF and all the runs.
long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QByteArray pdf = textPdf();
    double bestLoad = std::numeric_limits<double>::max();
    double bestTurn = bestLoad;
    double bestWrite = bestLoad;
    qsizetype written = 0;
    for (int run = 0; run < runs; ++run) {
        // A new manager per run loads the original bytes again, so every turn starts from the same
        // rotation; the check for 90 degrees below relies on that.
        SmartPDFDocumentManagerGeneric manager;
        QElapsedTimer timer;
        timer.start();
        if (!manager.load(pdf)) {
            std::fprintf(stderr, "the document did not load\n");
            return 1;
        }
        bestLoad = std::min(bestLoad, milliseconds(timer));
        timer.restart();
        manager.rotate(pageCount / 2, false);
        bestTurn = std::min(bestTurn, milliseconds(timer));
        timer.restart();
        const auto data = manager.pdfData();
        bestWrite = std::min(bestWrite, milliseconds(timer));
        if (!data) {
            std::fprintf(stderr, "the document was not written\n");
            return 1;
        }
        written = data->size();
        // The rotation is read from the written bytes, not from the manager, so a turn that never
        // reached the output is caught.
        if (SmartPDFDocument(*data).page(pageCount / 2)->rotation() != 90) {
            std::fprintf(stderr, "the page was not turned\n");
            return 1;
        }
    }
    std::printf("%d pages, %lld bytes in, %lld bytes out\n",
                pageCount,
                static_cast<long long>(pdf.size()),
                static_cast<long long>(written));
    std::printf("load (records with text check): %8.2f ms\n", bestLoad);
    std::printf("turn one page:                  %8.2f ms\n", bestTurn);
    std::printf("write back:                     %8.2f ms\n", bestWrite);
    // This adds two separate minima, which may come from different runs: with 3 + 10 ms and 5 + 8
    // ms it prints 11, although both runs took 13.
    std::printf("turn and write:                 %8.2f ms\n", bestTurn + bestWrite);
    std::printf("peak resident memory:           %8.1f MiB\n", peakResidentKilobytes() / 1024.0);
    return 0;
}
