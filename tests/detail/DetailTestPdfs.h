// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "support/MinimalPdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// Small documents for the detail view's tests: a receipt page with words on it, a page with one black
// square at its top left corner, and a picture.
namespace DetailTestPdfs
{

inline MinimalPdf::Page receiptPage(int rotate = 0)
{
    MinimalPdf::Page page;
    page.mediaBox = QRectF(0, 0, 300, 400);
    page.rotate = rotate;
    page.content = MinimalPdf::text(20, 360, 14, "Corner Bakery")
                   + MinimalPdf::text(20, 330, 12, "Total 12.50 EUR")
                   + MinimalPdf::text(20, 300, 12, "Thank you") + MinimalPdf::text(20, 270, 12, "total paid");
    return page;
}

// A black square in the unturned page's top left corner: 20 x 20 points of a 200 x 100 page.
inline MinimalPdf::Page markedPage(int rotate)
{
    MinimalPdf::Page page;
    page.mediaBox = QRectF(0, 0, 200, 100);
    page.rotate = rotate;
    page.content = "0 0 0 rg 0 80 20 20 re f\n";
    return page;
}

inline QByteArray receipt(int pages = 1)
{
    return MinimalPdf::build(QList<MinimalPdf::Page>(pages, receiptPage()));
}

inline QByteArray picture(QSize size = QSize(120, 80))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace DetailTestPdfs
