// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFont>

class QPainter;
struct QPPrintPage;

// Paints one laid-out page with its top left corner at the painter's origin, one unit per point. The
// painter's device must have 72 dots per inch (a PDF writer at that resolution, or an image whose dots per
// metre say so) so that fonts take the sizes the pagination measured. Any thread that owns the painter.
void qpPaintPage(QPainter &painter, const QPPrintPage &page, const QFont &documentFont);
