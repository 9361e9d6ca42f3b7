// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintColumn.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Builds print columns, maps their stored alignment to Qt's and spreads them across a page,
// turning zero widths into real ones and setting each left edge.
QPPrintColumn QPPrintColumn::columnWithIdentifier(const QString &identifier,
                                                  double width,
                                                  std::optional<QPPrintMargins> margins)
{
    QPPrintColumn column;
    column.identifier = identifier;
    column.width = width;
    column.margins = margins;
    return column;
}

QString QPPrintColumn::description() const
{
    return u"%1 x:%2 w:%3"_s.arg(identifier).arg(x, 0, 'f', 6).arg(width, 0, 'f', 6);
}

Qt::Alignment QPPrintColumn::qtTextAlignment() const
{
    switch (textAlignment) {
    case right:
        return Qt::AlignRight;
    case center:
        return Qt::AlignHCenter;
    case justified:
        return Qt::AlignJustify;
    // Takes natural as well as any stored number outside the enum, since textAlignment is a plain
    // int.
    default:
        return Qt::AlignLeft;
    }
}

// First sums the fixed widths, then places the columns from left to right. For widths 100.5, 0 and
// 0 in 500 points, 399.5 is left, each flexible column gets 199.75, and x becomes 0, 100 and 300
// (the floor of 300.25).
QPPrintColumns qpSetupColumns(const QPPrintColumns &columns, double innerWidth)
{
    QPPrintColumns laidOut = columns;
    float fixedSum = 0;
    qsizetype flexible = 0;
    for (const QPPrintColumn &column : laidOut) {
        if (column.width == 0)
            ++flexible;
        else
            fixedSum += float(column.width);
    }
    // A negative share (fixed columns wider than the page) is kept: the columns then overflow visibly
    // instead of silently losing width.
    const double available = innerWidth - double(fixedSum);
    float running = 0;
    for (QPPrintColumn &column : laidOut) {
        if (column.width == 0 && flexible > 0)
            column.width = available / double(flexible);
        column.x = std::floor(running);
        running += float(column.width);
    }
    return laidOut;
}
