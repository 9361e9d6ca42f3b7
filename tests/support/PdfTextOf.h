// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PdfTextLayer.h"

#include <QByteArray>
#include <QString>

// The text of every page of a PDF, pages joined by line feeds.
inline QString pdfTextOf(const QByteArray &pdf)
{
    PdfDocument document(pdf);
    QString text;
    for (int i = 0; i < document.pageCount(); ++i)
        text += document.page(i)->textLayer().text() + QLatin1Char('\n');
    return text;
}
