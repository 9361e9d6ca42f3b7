// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

#include <atomic>

class DocumentSchema;

// The four corner templates of formatted PDF pages, decoded once per export; an empty template draws
// nothing in its corner.
struct ZRPdfCornerTemplates {
    QVariantList topLeft;
    QVariantList topRight;
    QVariantList bottomLeft;
    QVariantList bottomRight;
};

// PDF files of an export: documents' PDFs joined into one file and the placeholder page of a document
// without a file. Any thread; throws ZRExportError (pdfWrite).
class ZRPdfExport
{
public:
    // Redraws each document's pages onto pages of pageSize, in order. numbers: framed pages with the
    // corner lines; otherwise each source page fills the page (fitted, never enlarged). duplex: a blank
    // page (no frame, no corners) after a document with an odd page count. createPlaceholder: a document
    // without PDF gets the placeholder page. Documents without usable PDF otherwise add no page. Once
    // cancel is set it stops before the next document, writes nothing and throws ZRExportError
    // (cancelled).
    static void pdfForPositions(const QList<DocumentSchema> &documents,
                                bool duplex,
                                bool numbers,
                                bool createPlaceholder,
                                const QString &path,
                                const ZRPdfCornerTemplates &corners,
                                QSizeF pageSize,
                                const std::atomic<bool> *cancel = nullptr);

    // The paper of the user's locale: Letter where it is the custom, A4 elsewhere; in points.
    static QSizeF localePageSize();
    // Margins of 2 cm left, 1 cm right and 1.5 cm at top and bottom.
    static QRectF contentRect(QSizeF pageSize);
    static QRectF topCornerBox(const QRectF &content);
    static QRectF bottomCornerBox(const QRectF &content);

    // Joins the PDF data items in order; an item that is no PDF is skipped. With duplex, a blank page
    // follows every readable item with an odd page count, so each starts on a front side. Written under a
    // temporary name and renamed; no readable item at all is a failure.
    static void writeJoinedPDF(const QString &path, const QList<QByteArray> &dataItems, bool duplex);

    // The bytes of the one-page blank placeholder PDF shipped with the application.
    static QByteArray placeholderData();

    // Writes the placeholder page to the path, which must not exist yet.
    static void exportPlaceholderPDF(const QString &path);
};
