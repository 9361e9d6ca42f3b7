// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/script/JavascriptApi.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

class DocumentSchema;

// The application's side of the e-invoice script (the resource "dump01"): reads the invoice of a hybrid
// PDF or an invoice XML and renders invoice XML and JSON records to a PDF. Binary input is handed over
// through the data registry; the scripts are asynchronous and waited for up to the time limit, so every
// call blocks its thread and must not come from the main thread (there it answers nothing). One object
// per operation, on the operation's thread.
//
// The script resolves with {success: true, title, date, gross, tax, taxRate, taxes, currency, iban,
// text} (and "pdfData", Base64, when it rendered) and rejects on every failure; only a result whose
// "success" is the Boolean true is applied to a document.
class JavascriptEInvoiceAPI : public JavascriptApi
{
public:
    static constexpr const char *parseMethod = "swiftAsyncParseZugferdPdfBin";
    static constexpr const char *xmlMethod = "swiftAsyncPdfFromXmlBin";
    static constexpr const char *jsonMethod = "swiftAsyncPdfFromJson";

    JavascriptEInvoiceAPI();

    // Reads the invoice of a PDF (or an invoice XML) and applies it to the document: true when it did.
    bool parseEInvoiceBin(const QByteArray &data, DocumentSchema &doc, bool skipValues);

    // Renders an invoice XML; its values are applied to the document. The PDF bytes, or none.
    std::optional<QByteArray> pdfFromXmlBin(const QByteArray &data, DocumentSchema &doc, bool skipValues);

    // Renders a JSON invoice record; the PDF bytes, or none.
    std::optional<QByteArray> pdfFromJson(const QVariantMap &record);

    // The language handed to the script: the current locale's language code, "en" without one.
    static QString languageArgument();
};
