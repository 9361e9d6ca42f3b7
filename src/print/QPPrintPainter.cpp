// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintPainter.h"

#include "print/QPPrintPage.h"
#include "print/QPPrintRowLayout.h"

#include <QPainter>

namespace
{

void paintCell(QPainter &painter, const QPPrintCell &cell, QPointF origin)
{
    if (!cell.image.isNull()) {
        painter.drawImage(cell.frame.translated(origin), cell.image);
        return;
    }
    painter.setFont(cell.font);
    painter.setPen(cell.color);
    // Text sits one point higher than its cell, so that a row's hairline does not touch descenders.
    painter.drawText(cell.frame.translated(origin).translated(0, -1),
                     int(cell.alignment | Qt::TextWordWrap | Qt::AlignTop),
                     cell.text);
}

} // namespace

void qpPaintPage(QPainter &painter, const QPPrintPage &page, const QFont &documentFont)
{
    painter.save();
    painter.fillRect(page.bounds(), Qt::white);
    const QRectF inner = page.innerRect();
    QList<QPPrintCell> cells;
    for (const QPPrintRow &row : page.rows) {
        if (row.backgroundColor)
            painter.fillRect(row.frame.toAlignedRect(), *row.backgroundColor);
        cells.clear();
        QPPrintRowLayout::layoutRow(row.values, *row.columns, row.header, documentFont, &cells);
        // A row placed below the page's header although it is too high for the rest of the page stops
        // at the bottom margin.
        const bool clipped = row.frame.bottom() > inner.bottom();
        if (clipped) {
            painter.save();
            painter.setClipRect(QRectF(row.frame.left(),
                                       row.frame.top(),
                                       row.frame.width(),
                                       inner.bottom() - row.frame.top()));
        }
        for (const QPPrintCell &cell : cells)
            paintCell(painter, cell, row.frame.topLeft());
        if (clipped)
            painter.restore();
    }
    for (const QPPrintCell &cell : page.cells)
        paintCell(painter, cell, QPointF(0, 0));
    for (const QPPrintFrame &frame : page.frames) {
        QPen pen(frame.color);
        pen.setWidthF(frame.lineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double inset = frame.lineWidth / 2;
        painter.drawRect(frame.frame.adjusted(inset, inset, -inset, -inset));
    }
    painter.restore();
}
