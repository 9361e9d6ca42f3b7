// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/QPPrintColumn.h"
#include "print/QPPrintPage.h"

#include <QFont>
#include <QList>
#include <QVariantMap>

class QPaintDevice;

// The cells of one row and the height they need. Pagination measures with it and painting lays the same
// cells out again, so what is measured is what is drawn. Any thread.
class QPPrintRowLayout
{
public:
    static constexpr double minimumRowHeight = 10;
    // A cell this narrow or narrower (after the column's margins) is left out.
    static constexpr double minimumCellWidth = 10;

    // The cells of the row, relative to the row's top left corner (x within the page's inner area), and
    // the row's integral height (at least minimumRowHeight). A header row shows text values as they are;
    // other values go through the column's transformer. Absent and null values make no cell.
    static double layoutRow(const QVariantMap &values,
                            const QPPrintColumns &columns,
                            bool header,
                            const QFont &documentFont,
                            QList<QPPrintCell> *cells);

    // Height of the text in the font when wrapped to width; at least one line.
    static double textHeight(const QString &text, const QFont &font, double width, Qt::Alignment alignment);

    // A device of 72 dots per inch: one unit is one point, as on the PDF pages.
    static QPaintDevice *pointDevice();

    // The font as pages use it: unhinted, so widths measured here hold on every device.
    static QFont pageFont(QFont font);
};
