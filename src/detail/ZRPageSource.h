// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPageLayout.h"
#include "platform/pdf/PdfPage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

// The pages the PDF view shows, read from a document's file: a PDF's pages, or a picture as one page.
// Made and used on one thread at a time (the view's render worker).
class ZRPageSource
{
public:
    virtual ~ZRPageSource();

    virtual int pageCount() const = 0;
    virtual ZRPageGeometry geometry(int index) const = 0;
    // The page turned by its rotation over pixelSize; throws PdfError when it cannot be drawn.
    virtual QImage render(int index, QSize pixelSize) const = 0;
    // Text between two points of the page (page space); pictures have none.
    virtual PdfTextSelection textSelection(int index, QPointF from, QPointF to) const;
    // Each occurrence of the text on the page, letter case ignored.
    virtual QList<QList<QRectF>> findText(int index, const QString &needle) const;
};

// The pages of the bytes: a PDF when they are one, else a picture Qt reads (JPEG, PNG, TIFF, and HEIC
// where a plug-in reads it); nullptr for anything else, damaged or locked PDFs included.
std::unique_ptr<ZRPageSource> zrOpenPageSource(const QByteArray &bytes);
