// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintColumn.h"
#include "print/QPPrintMargins.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QPPrintDocumentSection;

// One drawn text or picture of a page, in page coordinates (points, origin top left).
struct QPPrintCell {
    QRectF frame;
    QString text;
    QImage image;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::black;
};

// A line the page strokes along its integral frame, inset by half the line width.
struct QPPrintFrame {
    QRectF frame;
    double lineWidth = 1.0;
    QColor color = Qt::black;
};

// One placed row: its values (shared with the section's list), where it stands on the page and the columns
// it is drawn with. Its cells are laid out again when the page is painted, so pages of a long report hold
// no text of their own.
struct QPPrintRow {
    // Position on the page, the header row counting as 0 when there is one.
    int index = 0;
    bool header = false;
    QVariantMap values;
    QRectF frame;
    std::optional<QColor> backgroundColor;
    std::shared_ptr<const QPPrintColumns> columns;
};

// One laid-out page: what the pagination placed on it and what the section added afterwards (title, page
// number, lines). Plain data; painted by qpPaintPage().
struct QPPrintPage {
    const QPPrintDocumentSection *section = nullptr;
    // Position among all pages of the document, from 0.
    int index = 0;
    QSizeF size;
    QPPrintMargins margins;
    std::shared_ptr<const QPPrintColumns> columns;
    QList<QPPrintRow> rows;
    QList<QPPrintCell> cells;
    QList<QPPrintFrame> frames;

    QRectF bounds() const { return QRectF(QPointF(0, 0), size); }

    QRectF innerRect() const;
    // The union of the rows' frames; empty without rows.
    QRectF rowsRect() const;
    double remainingHeight() const;
    // rowsRect() narrowed to the last column with that identifier; empty when there is none.
    QRectF rectForColumnIdentifier(const QString &identifier) const;
};
