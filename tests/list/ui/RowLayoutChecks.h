// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "list/ui/ZRDocumentRowLayout.h"

#include <gtest/gtest.h>

#include <utility>

// Checks that every text a list row draws lies inside the row and meets no other one.
inline void expectRowTextsApart(const ZRDocumentRowLayout &layout, const QRect &row)
{
    // Fields with an empty text are left out, as nothing is drawn for them and their rectangles do
    // not matter.
    QList<std::pair<QString, QRect>> texts;
    for (const auto &[text, rect] : {std::pair{layout.dateText, layout.date},
                                     std::pair{layout.titleText, layout.title},
                                     std::pair{layout.amountText, layout.amount},
                                     std::pair{layout.contactText, layout.contact},
                                     std::pair{layout.originalText, layout.original}}) {
        if (!text.isEmpty())
            texts.append({text, rect});
    }
    // Starting the inner loop at i + 1 compares each pair once: five texts make ten pairs.
    // Rectangles that merely touch, such as x 0 to 9 and x 10 to 19, do not intersect and so pass.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(row.contains(texts[i].second)) << texts[i].first.toStdString();
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                << texts[i].first.toStdString() << " meets " << texts[j].first.toStdString();
    }
}
