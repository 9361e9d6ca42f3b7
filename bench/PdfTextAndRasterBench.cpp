// SPDX-License-Identifier: AGPL-3.0-or-later
// Extracts the text of a 50-page text PDF and rasterises 10 of its pages at 144 dpi, then has
// `mutool draw` do the same on the same file, and prints both times and their ratio (best of several
// runs, wall clock, mutool's process start included).
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/MinimalPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace
{

// The generated PDF is saved to a temporary folder so that both sides read the same file. Each
// measurement is a closure that bestMilliseconds runs five times, keeping the fastest. The
// library's closures open the document anew on every run, because each mutool run is a new process
// that must open it too. The report lines then set one time against the other.
constexpr int pageCount = 50;
constexpr int rasterPages = 10;
constexpr int dpi = 144;
constexpr int runs = 5;

QByteArray textPdf()
{
    QList<MinimalPdf::Page> pages;
    for (int p = 0; p < pageCount; ++p) {
        MinimalPdf::Page page;
        // Sixty lines spaced 12.5 apart run from y = 800 down to 800 - 59 * 12.5 = 62.5, still on
        // the page.
        for (int line = 0; line < 60; ++line) {
            page.content += MinimalPdf::text(
                40,
                800 - line * 12.5,
                10,
                "Item " + QByteArray::number(p * 60 + line)
                    + " Consulting services rendered 2024-03-12 qty 3 x 125,00 EUR = 375,00 EUR VAT 19%");
        }
        pages.append(page);
    }
    return MinimalPdf::build(pages);
}

// The minimum is taken because other load on the machine can only lengthen a run. Starting from
// the largest double lets the first run always replace it.
double bestMilliseconds(const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// A process that fails to start, runs past 120 seconds or returns a nonzero code ends the whole
// benchmark, so that an aborted run is not counted as a fast one.
void runMutool(const QString &mutool, const QStringList &arguments)
{
    QProcess process;
    process.start(mutool, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "mutool failed: %s\n", process.readAllStandardError().constData());
        std::exit(1);
    }
}

// A ratio below 1 means our side was faster; 120 ms against 100 ms prints 1.20.
void report(const char *what, double ours, double theirs)
{
    std::printf("%-44s ours %8.1f ms   mutool %8.1f ms   ratio %.2f\n", what, ours, theirs, ours / theirs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (mutool.isEmpty()) {
        std::fprintf(stderr, "mutool is not installed (Debian package mupdf-tools)\n");
        return 1;
    }
    // Holds the input PDF and all output files, and removes them when main returns.
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("text-50-pages.pdf"));
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(textPdf()) < 0)
        return 1;
    // Closing flushes the buffered bytes to disk; the document class and mutool open the file by
    // its path and need it complete.
    file.close();
    std::printf("%d-page text PDF, %lld bytes; text of all pages, %d pages at %d dpi; best of %d\n",
                pageCount,
                static_cast<long long>(file.size()),
                rasterPages,
                dpi,
                runs);

    qsizetype characters = 0;
    const double oursText = bestMilliseconds([&] {
        SmartPDFDocument document(pdfPath);
        characters = document.string()->size();
    });
    // Word extraction has no mutool run of its own; it is reported against the same plain text
    // time as the measurement above.
    const double oursWords = bestMilliseconds([&] {
        SmartPDFDocument document(pdfPath);
        (void)document.extractFoundWords(pageCount);
    });
    const double mutoolText = bestMilliseconds([&] {
        runMutool(mutool,
                  {QStringLiteral("draw"),
                   QStringLiteral("-q"),
                   QStringLiteral("-F"),
                   QStringLiteral("txt"),
                   QStringLiteral("-o"),
                   dir.filePath(QStringLiteral("out.txt")),
                   pdfPath});
    });
    std::printf("(%lld characters of text)\n", static_cast<long long>(characters));
    report("text of 50 pages", oursText, mutoolText);
    report("text + word boxes of 50 pages (import path)", oursWords, mutoolText);

    // Rendering alone, with the images dropped. It is compared with mutool writing PAM to the null
    // device, so neither side pays for PNG compression or for writing files.
    const double oursRaster = bestMilliseconds([&] {
        SmartPDFDocument document(pdfPath);
        for (int i = 0; i < rasterPages; ++i)
            (void)document.smartPage(i)->renderImage(dpi);
    });
    // Here the time also covers the pixel conversion, the PNG encoding and the file writes, to
    // match mutool runs that write PNG files.
    const double oursRasterPng = bestMilliseconds([&] {
        SmartPDFDocument document(pdfPath);
        for (int i = 0; i < rasterPages; ++i)
            // The page images are opaque: written as RGB, like mutool's.
            document.smartPage(i)
                ->renderImage(dpi)
                .convertToFormat(QImage::Format_RGB888)
                .save(dir.filePath(QStringLiteral("ours%1.png").arg(i + 1)));
    });
    // mutool counts pages from 1 while smartPage counts from 0, so "1-10" names the same pages as
    // indexes 0 to 9.
    const QString pages = QStringLiteral("1-%1").arg(rasterPages);
    // mutool itself replaces %d with the page number, giving out1.png and so on; our files start
    // with "ours", so the two sets never overwrite each other.
    const QString pngPattern = dir.filePath(QStringLiteral("out%d.png"));
    // mutool's rendering of the raster pages at our resolution, with the extra options given.
    auto mutoolRaster = [&](const QStringList &options, const QString &output) {
        // The extra options must come before the file name, and the page range after it, as mutool
        // draw expects.
        runMutool(mutool,
                  QStringList{QStringLiteral("draw"), QStringLiteral("-q")} + options
                      + QStringList{QStringLiteral("-r"),
                                    QString::number(dpi),
                                    QStringLiteral("-o"),
                                    output,
                                    pdfPath,
                                    pages});
    };
    const QStringList noAntiAliasing{QStringLiteral("-A"), QStringLiteral("0")};
    const double mutoolPng = bestMilliseconds([&] { mutoolRaster({}, pngPattern); });
    const double mutoolPngNoAa = bestMilliseconds([&] { mutoolRaster(noAntiAliasing, pngPattern); });
    // PAM is uncompressed, so this run is close to pure rendering plus process start.
    const double mutoolPamNoAa = bestMilliseconds([&] {
        mutoolRaster(noAntiAliasing + QStringList{QStringLiteral("-F"), QStringLiteral("pam")},
                     QStringLiteral("/dev/null"));
    });
    report("raster 10 pages + PNG files (mutool -o png)", oursRasterPng, mutoolPng);
    report("raster 10 pages + PNG files (mutool -A 0)", oursRasterPng, mutoolPngNoAa);
    report("raster 10 pages in memory (mutool pam > null)", oursRaster, mutoolPamNoAa);
    // Each side is the sum of its best text time and its best PNG time, with mutool's default
    // anti-aliasing. The goal is only printed: a higher ratio does not change the exit code.
    report("text + raster (goal <= 1.2)", oursText + oursRasterPng, mutoolText + mutoolPng);
    return 0;
}
