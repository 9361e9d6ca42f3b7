// SPDX-License-Identifier: AGPL-3.0-or-later
// The content steps of PDFs and invoice XML: a PDF is stored as it came, an e-invoice among them also
// gives its values; an invoice XML becomes the PDF its script renders.
#include "content/JavascriptEInvoiceAPI.h"
#include "foundation/ZqLogger.h"
#include "import/EInvoiceSellerContact.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/store/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

namespace
{

const QString eInvoiceTag = u"e-invoice"_s;

} // namespace

void ZRImportOperationRun::processPDFContent()
{
    // An ordinary PDF is stored as it came; a damaged or locked one too, since the reader may still show
    // it. A file that is no PDF at all (a text renamed to ".pdf") is refused.
    if (!d.data)
        throw ImportError(ImportError::Case::dataMissing);
    bool carriesFiles = false;
    try {
        const PdfDocument probe(*d.data);
        carriesFiles = !probe.embeddedFiles().isEmpty();
    } catch (const PdfError &error) {
        if (error.errorCase() != PdfError::Case::notPdf && error.errorCase() != PdfError::Case::empty)
            return;
        zqLogWarning(u"#import The file is no PDF: "_s + error.description());
        throw ImportError(ImportError::Case::contentNotOfType);
    }
    // A hybrid e-invoice carries its invoice as an embedded file; a PDF without any cannot be one, and
    // is spared a script context of its own.
    if (!carriesFiles || !d.originalData || !d.doc)
        return;
    JavascriptEInvoiceAPI eInvoice;
    bool isEInvoice = false;
    d.privateMOC->performAndWait([&] {
        isEInvoice = eInvoice.parseEInvoiceBin(*d.originalData, *d.doc, !d.context.needsValuesFromFeatures);
    });
    if (isEInvoice)
        markEInvoice(eInvoice.foundValues());
}

void ZRImportOperationRun::processXMLContent()
{
    // XML that renders to no invoice PDF is refused: stored as it came, it would pass for a PDF that no
    // reader can open.
    std::optional<QByteArray> pdf;
    JavascriptEInvoiceAPI eInvoice;
    if (d.originalData && d.doc) {
        d.privateMOC->performAndWait([&] {
            pdf = eInvoice.pdfFromXmlBin(*d.originalData, *d.doc, !d.context.needsValuesFromFeatures);
        });
    }
    if (!pdf || pdf->isEmpty()) {
        zqLogWarning(u"#import The XML file gave no invoice PDF"_s);
        throw ImportError(ImportError::Case::xmlConversionFailed);
    }
    d.data = std::move(*pdf);
    markEInvoice(eInvoice.foundValues());
}

void ZRImportOperationRun::markEInvoice(const std::optional<QVariantMap> &found)
{
    if (!d.doc)
        return;
    // Into an existing document the invoice gave its text only: neither its values nor its seller.
    if (d.context.needsValuesFromFeatures)
        d.eInvoiceValues = found;
    d.privateMOC->performAndWait([&] {
        d.doc->zqAddTagTitles({eInvoiceTag});
        std::optional<QString> contact =
            d.eInvoiceValues ? zqSellerContact(*d.doc, *d.eInvoiceValues) : std::nullopt;
        d.contactFromSeller = contact.has_value();
        if (!contact)
            contact = d.doc->zqPredictContactFromMetaData();
        if (contact)
            d.doc->zqSetContact(*contact, false, true);
    });
}
