// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintPage.h"

// Derives the areas of a page from its size, margins and placed rows. Nothing is cached, so each
// call reflects the rows present at that moment.
QRectF QPPrintPage::innerRect() const
{
    return QRectF(margins.left,
                  margins.top,
                  size.width() - margins.left - margins.right,
                  size.height() - margins.top - margins.bottom);
}

QRectF QPPrintPage::rowsRect() const
{
    QRectF united;
    for (const QPPrintRow &row : rows)
        united = united.isNull() ? row.frame : united.united(row.frame);
    return united;
}

double QPPrintPage::remainingHeight() const
{
    return size.height() - (rowsRect().height() + margins.top + margins.bottom);
}

QRectF QPPrintPage::rectForColumnIdentifier(const QString &identifier) const
{
    if (!columns)
        return {};
    // Searched from the back, so the last of several columns with the same identifier wins.
    for (auto column = columns->crbegin(); column != columns->crend(); ++column) {
        if (column->identifier != identifier)
            continue;
        QRectF rect = rowsRect();
        // setX moves the left edge and keeps the right one, which changes the width; the width
        // must therefore be set afterwards.
        rect.setX(column->x + margins.left);
        rect.setWidth(column->width);
        return rect;
    }
    return {};
}
