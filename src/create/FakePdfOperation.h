// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariantMap>

#include <memory>

class JavascriptEInvoiceAPI;
class ZRLibraryWorkers;

// Gives one document of a demo library the PDF of its invoice record (one entry of the script result's
// "pdf": "id" names the document, the rest is the invoice the e-invoice script renders). Runs on the
// library's import queue, after the start-up sync brought the documents into the database.
class FakePdfOperation
{
public:
    static constexpr const char *fileName = "fake.pdf";

    FakePdfOperation(std::weak_ptr<ZRLibraryWorkers> library, QVariantMap pdfInfo);

    // Renders the invoice with the renderer and stores it as the document's file, in a worker context of
    // the library saved through to the store. Nothing changes while the library starts or closes, for a
    // record that renders no PDF, a document that is missing, or one that has a file already (its own
    // file is never replaced). Failures are logged; nothing throws. Answers whether a PDF was attached.
    // On the import queue's thread, which owns the renderer.
    bool main(JavascriptEInvoiceAPI &renderer);

    // True for no library and for one that is closing or closed: no work starts on it. Any thread.
    static bool isLibraryGoing(const std::shared_ptr<ZRLibraryWorkers> &library);

private:
    std::weak_ptr<ZRLibraryWorkers> m_library;
    QVariantMap m_pdfInfo;
};
