// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the document detail's PDF view over a 50-page receipt PDF, offscreen: from handing it the bytes of
// the selected document's file (what the PDF controller does when the selection arrives) until page 1 is
// drawn sharp, against the goal of 100 ms; then scrolling through all 50 pages at 2x zoom in the continuous
// mode, one repaint per step, printing the frames per second (goal at least 30), the share of frames that
// still showed a placeholder, and the longest time the main thread spent on one frame (goal at most 16 ms):
// the pages are drawn on the render worker, so a frame only copies finished rasters.

#include "detail/ui/ZRPDFView.h"
#include "support/MinimalPdf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int pageCount = 50;
constexpr int runs = 5;
constexpr double firstPageGoalMs = 100.0;
constexpr double fpsGoal = 30.0;
constexpr double blockGoalMs = 16.0;

// A receipt-like page: a header, forty item lines with amounts, ruled boxes and a total.
MinimalPdf::Page receiptPage(int number)
{
    MinimalPdf::Page page;
    QByteArray content =
        MinimalPdf::text(40, 800, 18, "Corner Bakery & Cafe, page " + QByteArray::number(number));
    for (int line = 0; line < 40; ++line) {
        const double y = 760 - line * 17;
        content +=
            MinimalPdf::text(40, y, 10, "Item " + QByteArray::number(line) + " sourdough loaf, sliced");
        content += MinimalPdf::text(480, y, 10, QByteArray::number(2 + line % 9) + ".50");
        content += "0.85 g 36 " + QByteArray::number(y - 4) + " 520 0.5 re f 0 g\n";
    }
    content += MinimalPdf::text(40, 60, 14, "Total 173.40 EUR");
    page.content = content;
    return page;
}

bool waitUntil(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QList<MinimalPdf::Page> pages;
    for (int i = 0; i < pageCount; ++i)
        pages.append(receiptPage(i + 1));
    const QByteArray pdf = MinimalPdf::build(pages);

    // Each run its own file, so that no run finds the rasters of the one before.
    QList<QByteArray> files;
    for (int i = 0; i < runs; ++i) {
        QList<MinimalPdf::Page> own = pages;
        own.first().content += MinimalPdf::text(40, 30, 8, "copy " + QByteArray::number(i));
        files.append(MinimalPdf::build(own));
    }

    QTemporaryDir settingsFolder;
    QSettings defaults(settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat);
    ZRPDFView view(&defaults);
    view.resize(1100, 800);
    view.show();
    view.setDisplayMode(ZRPDFDisplayMode::singlePageContinuous);
    view.setAutoScales(true);

    std::printf("Page 1 of a %d-page PDF drawn after selecting its document (goal < %.0f ms):\n",
                pageCount,
                firstPageGoalMs);
    std::vector<double> firstPage;
    for (const QByteArray &file : std::as_const(files)) {
        view.setDocumentData({});
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        view.setDocumentData(file);
        const bool drawn =
            waitUntil([&view] { return view.isDocumentReady() && view.visiblePagesAreSharp(); });
        view.viewport()->repaint();
        firstPage.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("  %.1f ms%s\n", firstPage.back(), drawn ? "" : " (not drawn in time)");
    }
    const double firstMedian = median(firstPage);
    std::printf("  median %.1f ms, best %.1f ms: %s\n",
                firstMedian,
                *std::min_element(firstPage.begin(), firstPage.end()),
                firstMedian < firstPageGoalMs ? "goal met" : "goal missed");

    view.setScaleFactor(2.0);
    view.goToPage(0);
    waitUntil([&view] { return view.visiblePagesAreSharp(); });
    QScrollBar *bar = view.verticalScrollBar();
    const int step = std::max(1, view.viewport()->height() / 12);
    int frames = 0;
    int placeholderFrames = 0;
    double longestMs = 0;
    QElapsedTimer total;
    total.start();
    while (bar->value() < bar->maximum()) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + step);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        longestMs = std::max(longestMs, double(frame.nsecsElapsed()) / 1e6);
        ++frames;
        if (!view.visiblePagesAreSharp())
            ++placeholderFrames;
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    const double fps = frames / seconds;
    std::printf("Scrolling all %d pages at 2x zoom, %d frames of %d pixels:\n", pageCount, frames, step);
    std::printf("  %.1f frames per second (goal >= %.0f): %s\n",
                fps,
                fpsGoal,
                fps >= fpsGoal ? "goal met" : "goal missed");
    std::printf("  %d frames (%.0f %%) showed a page not drawn yet\n",
                placeholderFrames,
                100.0 * placeholderFrames / std::max(1, frames));
    std::printf("  longest main-thread frame %.1f ms (goal <= %.0f ms): %s\n",
                longestMs,
                blockGoalMs,
                longestMs <= blockGoalMs ? "goal met" : "goal missed");
    return 0;
}
