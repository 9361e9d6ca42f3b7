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
// seller: {name, vatId}, text} (and "pdfData", Base64, when it rendered) and rejects on every failure;
// only a result whose "success" is the Boolean true is applied to a document.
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

    // The same two reads without a document: the script's values (with "pdfData" when rendered), or none.
    std::optional<QVariantMap> readEInvoiceBin(const QByteArray &data);
    std::optional<QVariantMap> renderXmlBin(const QByteArray &data);

    // The rendered PDF of such values: the Base64 text of "pdfData" decoded, none when it is not valid.
    static std::optional<QByteArray> pdfBytes(const QVariantMap &result);

    // Renders a JSON invoice record; the PDF bytes, or none.
    std::optional<QByteArray> pdfFromJson(const QVariantMap &record);

    // The language handed to the script: the current locale's language code, "en" without one.
    static QString languageArgument();

    // The values the last successful read or rendering found (without "pdfData"), also when they were
    // skipped; none before and after a failure.
    const std::optional<QVariantMap> &foundValues() const { return m_found; }

private:
    std::optional<QVariantMap> m_found;
};
