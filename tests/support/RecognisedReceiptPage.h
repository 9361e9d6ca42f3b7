// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"

// A recognised receipt of two lines on a page of 300 x 200 points, as the recognizer gives it: "Date"
// and date at the top (its line's box 20, 40, 210 x 12), "Total" and total below (20, 100, 180 x 12),
// each word with the confidence cf.
inline SmartFoundPage recognisedReceiptPage(const QString &date, const QString &total, double cf)
{
    SmartFoundPage page;
    page.size = SmartFoundSize::fromSize(QSizeF(300, 200));
    QList<SmartFoundItem> items{SmartFoundItem::make(QStringLiteral("Date"), QRectF(20, 40, 40, 12)),
                                SmartFoundItem::make(date, QRectF(150, 40, 80, 12)),
                                SmartFoundItem::make(QStringLiteral("Total"), QRectF(20, 100, 40, 12)),
                                SmartFoundItem::make(total, QRectF(150, 100, 50, 12))};
    for (SmartFoundItem &item : items)
        item.cf = cf;
    page.items = items;
    return page;
}
