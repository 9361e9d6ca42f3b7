// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// PDF files of an export: documents' PDFs joined into one file and the placeholder page of a document
// without a file. Any thread; throws ZRExportError (pdfWrite).
class ZRPdfExport
{
public:
    // Joins the PDF data items in order; an item that is no PDF is skipped. With duplex, a blank page
    // follows every readable item with an odd page count, so each starts on a front side. Written under a
    // temporary name and renamed; no readable item at all is a failure.
    static void writeJoinedPDF(const QString &path, const QList<QByteArray> &dataItems, bool duplex);

    // The bytes of the one-page blank placeholder PDF shipped with the application.
    static QByteArray placeholderData();

    // Writes the placeholder page to the path, which must not exist yet.
    static void exportPlaceholderPDF(const QString &path);
};

// Writes the bytes under a temporary name beside the path and renames it there; never replaces a file.
// False (with the reason in *error) when anything fails; nothing is left behind then.
bool zqWriteNewFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
