// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/HorizontalRules.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

constexpr int pageWidth = 600;
constexpr int pageHeight = 240;

QImage paper()
{
    QImage page(pageWidth, pageHeight, QImage::Format_Grayscale8);
    page.fill(245);
    return page;
}

// How many pixels of the rectangle are ink (darker than mid grey).
int inkIn(const QImage &page, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += page.pixelColor(x, y).value() < 128 ? 1 : 0;
    return ink;
}

void drawText(QImage &page, const QRect &area, const QString &text, int pixelSize, bool bold = false)
{
    QPainter painter(&page);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, text);
}

} // namespace

TEST(HorizontalRulesTest, DashedAndCrookedRulesGoAndThePrintOnThemStays)
{
    QImage page = paper();
    // A date standing on a dashed rule that climbs a pixel halfway, printed fainter than the text.
    const QRect date(40, 60, 300, 30);
    drawText(page, date, u"27/03/2018"_s, 24);
    {
        QPainter painter(&page);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(110, 110, 110));
        for (int x = 20; x < 580; x += 9)
            painter.drawRect(x, x < 300 ? 91 : 90, 6, 2);
        // A solid rule across the page lower down.
        painter.setBrush(QColor(40, 40, 40));
        painter.drawRect(10, 150, 580, 3);
    }
    const int textInk = inkIn(page, QRect(40, 60, 300, 30));
    ASSERT_GT(inkIn(page, QRect(20, 89, 560, 5)), 500);

    const QImage cleaned = HorizontalRules::removed(page);

    EXPECT_LT(inkIn(cleaned, QRect(20, 89, 560, 5)), 20);
    EXPECT_EQ(inkIn(cleaned, QRect(10, 148, 580, 8)), 0);
    // The print keeps its ink, but for what of it lay on the rule.
    EXPECT_GT(inkIn(cleaned, QRect(40, 60, 300, 29)), textInk * 95 / 100);
}

TEST(HorizontalRulesTest, PrintBandsAndShortStrokesKeepTheirInk)
{
    QImage page = paper();
    // A line of bold capitals set tight, a dark band with paper-coloured text on it, a short dash and a
    // table's rule of a tenth of the page: none of them is a rule.
    drawText(page, QRect(10, 10, 580, 40), u"TOTAL AMOUNT PAYABLE INCL GST"_s, 30, true);
    {
        QPainter painter(&page);
        painter.fillRect(QRect(20, 80, 560, 30), QColor(20, 20, 20));
        painter.setPen(QColor(245, 245, 245));
        painter.drawText(QRect(30, 80, 500, 30), Qt::AlignVCenter, u"TAX INVOICE"_s);
        painter.fillRect(QRect(100, 150, 40, 2), QColor(20, 20, 20));
        painter.fillRect(QRect(300, 190, 60, 2), QColor(20, 20, 20));
    }
    const QImage cleaned = HorizontalRules::removed(page);
    EXPECT_EQ(cleaned, page);
}

TEST(HorizontalRulesTest, ImagesItCannotJudgeComeBackAsTheyAre)
{
    // A blank page, a page of one grey, a colour page and one too small.
    QImage blank = paper();
    QImage grey(pageWidth, pageHeight, QImage::Format_Grayscale8);
    grey.fill(128);
    QImage colour(pageWidth, pageHeight, QImage::Format_RGB32);
    colour.fill(Qt::white);
    QPainter(&colour).fillRect(QRect(10, 100, 580, 2), Qt::black);
    QImage tiny(20, 4, QImage::Format_Grayscale8);
    tiny.fill(0);
    for (const QImage &image : {blank, grey, colour, tiny})
        EXPECT_EQ(HorizontalRules::removed(image), image);
    EXPECT_TRUE(HorizontalRules::removed(QImage()).isNull());
}
