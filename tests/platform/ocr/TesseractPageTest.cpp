// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/TesseractPage.h"

#include "platform/ocr/OcrError.h"
#include "support/RenderedText.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

QList<QStringList> texts(const QList<OcrLine> &lines)
{
    QList<QStringList> result;
    for (const OcrLine &line : lines) {
        QStringList words;
        for (const OcrWord &word : line.words)
            words.append(word.text);
        result.append(words);
    }
    return result;
}

QList<QList<QRect>> boxes(const QList<OcrLine> &lines)
{
    QList<QList<QRect>> result;
    for (const OcrLine &line : lines) {
        QList<QRect> words;
        for (const OcrWord &word : line.words)
            words.append(word.box);
        result.append(words);
    }
    return result;
}

// A page at 300 dpi with a column of lines at the left and, where given, one at the right whose lines do
// not stand level with them.
QImage pageOf(const QStringList &left, const QStringList &right)
{
    QImage image = renderedTextImage(left, QSizeF(595, 220), 300, 12, QPointF(36, 40), 17);
    QPainter painter(&image);
    painter.drawImage(QRectF(330, 0, 265, 220),
                      renderedTextImage(right, QSizeF(265, 220), 300, 12, QPointF(0, 48), 26));
    return image;
}

} // namespace

TEST(TesseractPageTest, APageMeasuredFirstReadsAsOneReadAtOnce)
{
    // The layout and the thresholded page that measured the print serve the reading: one column of a
    // till receipt (read as one block) and columns side by side (read with the page's layout), in
    // either mode.
    const struct {
        const char *name;
        QImage image;
    } pages[] = {
        {"one column",
         pageOf({u"COFFEE        5.00"_s, u"SANDWICH      7.50"_s, u"TOTAL        12.50"_s}, {})},
        {"columns",
         pageOf({u"Sender Company"_s, u"Long Street 12"_s, u"Berlin Germany"_s, u"Phone 123"_s},
                {u"Invoice Number"_s, u"Customer Account"_s, u"Delivery Notes"_s})},
    };

    for (const auto &page : pages) {
        for (const bool accurate : {true, false}) {
            SCOPED_TRACE(std::string(page.name) + (accurate ? " accurate" : " quick"));
            OcrSettings settings;
            settings.accurate = accurate;
            const QList<OcrLine> alone = TesseractPage(page.image, 300, settings).recognize();
            TesseractPage measured(page.image, 300, settings);
            EXPECT_GT(measured.layoutWordHeight(), 0);
            const QList<OcrLine> lines = measured.recognize();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(texts(lines), texts(alone));
            EXPECT_EQ(boxes(lines), boxes(alone));
        }
    }
}

TEST(TesseractPageTest, TheLayoutTellsTheHeightOfThePrintAsTheReadWordsDo)
{
    // Print at 300 dpi and at 60 dpi, the size of small receipt print on a low-resolution scan: the
    // median height of the words the layout finds is that of the words read, before any is read.
    for (const int dpi : {300, 60}) {
        for (const bool accurate : {true, false}) {
            SCOPED_TRACE(dpi);
            SCOPED_TRACE(accurate);
            OcrSettings settings;
            settings.accurate = accurate;
            const QImage image =
                renderedTextImage({u"Total 12,50 EUR"_s, u"Cash 20,00 EUR"_s, u"Change 7,50"_s},
                                  QSizeF(300, 140),
                                  dpi);
            const QList<OcrLine> lines = TesseractPage(image, dpi, settings).recognize();
            std::vector<int> heights;
            for (const OcrLine &line : lines)
                for (const OcrWord &word : line.words)
                    heights.push_back(word.box.height());
            ASSERT_FALSE(heights.empty());
            std::sort(heights.begin(), heights.end());
            const int read = heights[heights.size() / 2];
            EXPECT_NEAR(TesseractPage(image, dpi, settings).layoutWordHeight(), read, 1 + read / 10);
        }
    }
}

TEST(TesseractPageTest, ABlankPageMeasuresNoPrintAndAPageWithoutPixelsIsRefused)
{
    QImage blank(600, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    TesseractPage page(blank, 300, OcrSettings{});
    EXPECT_EQ(page.layoutWordHeight(), 0);
    EXPECT_TRUE(page.recognize().isEmpty());
    EXPECT_THROW(TesseractPage(QImage(), 300, OcrSettings{}), OcrError);
}

TEST(TesseractPageTest, APageOfNoiseMeasuresNoPrintAndIsGivenUp)
{
    // Specks of ink all over the page, one pixel in twenty: far more than any text.
    QImage noise(1200, 1200, QImage::Format_Grayscale8);
    noise.fill(255);
    for (int y = 0; y < noise.height(); y += 3)
        for (int x = (y / 3) % 2 * 2; x < noise.width(); x += 4)
            noise.scanLine(y)[x] = 0;
    TesseractPage page(noise, 300, OcrSettings{});
    EXPECT_EQ(page.layoutWordHeight(), 0);
    try {
        page.recognize();
        ADD_FAILURE() << "the noise was read";
    } catch (const OcrError &error) {
        EXPECT_EQ(error.errorCase(), OcrError::Case::timedOut);
    }
}
