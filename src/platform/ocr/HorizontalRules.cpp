// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/HorizontalRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

// The brightness below which the given share of the pixels lie.
int levelBelow(const std::array<qint64, 256> &histogram, qint64 pixels, double share)
{
    const qint64 wanted = qint64(std::llround(double(pixels) * share));
    qint64 seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[size_t(level)];
        if (seen > wanted)
            return level;
    }
    return 255;
}

// The sizes, in pixels of the page, that tell a rule from print. A receipt of 800 pixels' width is the
// measure: larger scans scale them up.
struct RuleSizes {
    int widestGap = 4; // between two dashes, or two specks of a scanned line
    int thickest = 5;  // a rule, with the pixel of crookedness above and below it
    int shortest = 80; // a row of ink shorter than this is print
};

RuleSizes sizesFor(QSize page)
{
    const double scale = std::max(1.0, page.width() / 800.0);
    RuleSizes sizes;
    sizes.widestGap = int(std::lround(4 * scale));
    sizes.thickest = int(std::lround(5 * scale)) + 2;
    sizes.shortest = std::max(int(std::lround(60 * scale)), page.width() / 5);
    return sizes;
}

} // namespace

QImage HorizontalRules::removed(const QImage &grey)
{
    if (grey.format() != QImage::Format_Grayscale8 || grey.width() < 32 || grey.height() < 8)
        return grey;
    const int width = grey.width();
    const int height = grey.height();

    // Ink is what is darker than three quarters of the way from the darkest print to the paper: the
    // rules of a thermal receipt are often printed fainter than its letters.
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            ++histogram[row[x]];
    }
    const qint64 pixels = qint64(width) * height;
    const int paper = levelBelow(histogram, pixels, 0.5);
    const int darkest = levelBelow(histogram, pixels, 0.01);
    if (paper - darkest < 48)
        return grey;
    const int threshold = darkest + (paper - darkest) * 3 / 4;

    const auto at = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    std::vector<uchar> ink(static_cast<size_t>(pixels));
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            ink[at(x, y)] = row[x] < threshold ? 1 : 0;
    }

    // Rows of ink, each row taken together with the rows above and below it so that a rule that climbs
    // or drops a pixel stays one row. A row counts where it runs on, across gaps no wider than a dash's,
    // for at least the shortest rule, and where ink covers at least half of it.
    const RuleSizes sizes = sizesFor(grey.size());
    std::vector<uchar> inRule(static_cast<size_t>(pixels), 0);
    const auto wideInk = [&](int x, int y) {
        return ink[at(x, y)] || (y > 0 && ink[at(x, y - 1)]) || (y + 1 < height && ink[at(x, y + 1)]);
    };
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            if (!wideInk(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            int last = x;
            int inked = 0;
            while (x < width && x - last <= sizes.widestGap + 1) {
                if (wideInk(x, y)) {
                    last = x;
                    ++inked;
                }
                ++x;
            }
            const int length = last - start + 1;
            if (length >= sizes.shortest && inked * 2 >= length)
                std::fill_n(inRule.begin() + std::ptrdiff_t(at(start, y)), length, uchar(1));
            x = last + 1;
        }
    }

    // Down each column, a run of such rows no thicker than a rule is one; the rows of a line of print run
    // on as long as its letters are high, and keep their ink.
    QImage cleaned = grey.copy();
    const uchar paperLevel = uchar(paper);
    for (int x = 0; x < width; ++x) {
        int y = 0;
        while (y < height) {
            if (!inRule[at(x, y)]) {
                ++y;
                continue;
            }
            const int top = y;
            while (y < height && inRule[at(x, y)])
                ++y;
            if (y - top > sizes.thickest)
                continue;
            for (int row = top; row < y; ++row) {
                if (ink[at(x, row)])
                    cleaned.scanLine(row)[x] = paperLevel;
            }
        }
    }
    return cleaned;
}
