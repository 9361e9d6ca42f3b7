// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintMargins.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ZRValueTransformer;

// One column of a printed table: the key of its value in a row, its width (0: a share of what the fixed
// columns leave), the inner spacing of its cells and how its text is drawn. x is set by the layout: the
// left edge within the page's inner area. A plain value; the transformer is shared and must be usable
// from the thread that lays the pages out.
struct QPPrintColumn {
    // The stored alignment numbers: 0 left, 1 right, 2 centre, 3 justified, 4 natural (left here).
    enum TextAlignment { left = 0, right = 1, center = 2, justified = 3, natural = 4 };

    QString identifier;
    double width = 0;
    std::optional<QPPrintMargins> margins;
    // None: the document's font.
    std::optional<QFont> font;
    QColor textColor = Qt::black;
    std::shared_ptr<const ZRValueTransformer> valueTransformer;
    int textAlignment = left;
    Qt::Alignment imageAlignment = Qt::AlignCenter;
    double x = 0;

    static QPPrintColumn columnWithIdentifier(const QString &identifier,
                                              double width = 0,
                                              std::optional<QPPrintMargins> margins = std::nullopt);

    QString description() const;
    // The horizontal alignment the painter uses for textAlignment.
    Qt::Alignment qtTextAlignment() const;
};

using QPPrintColumns = QList<QPPrintColumn>;

// Copies of the columns laid out across innerWidth: the flexible ones (width exactly 0) share what the
// fixed ones leave, equally; each x is the floor of the running sum of the widths before it. Sums and
// edges are taken in single precision, so neighbouring pages and previews agree to the point.
QPPrintColumns qpSetupColumns(const QPPrintColumns &columns, double innerWidth);
