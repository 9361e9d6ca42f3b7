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

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

const QString eInvoiceTag = u"e-invoice"_s;

// What a PDF's streams (contents, forms, fonts) may unpack to, and how long the unpacking may take,
// before its text is read: hundreds of times what any invoice or scan holds, and a small part of what a
// compression bomb (a few kilobytes that inflate to gigabytes) would cost.
constexpr qint64 maxUnpackedContent = qint64(256) << 20;
constexpr std::chrono::seconds unpackTimeLimit{30};

} // namespace

void ZRImportOperationRun::processPDFContent()
{
    // An ordinary PDF is stored as it came; a damaged or locked one too, since the reader may still show
    // it. A file that is no PDF at all (a text renamed to ".pdf") is refused.
    if (!d.data)
        throw ImportError(ImportError::Case::dataMissing);
    bool carriesFiles = false;
    std::optional<PdfDocument> probe;
    try {
        probe.emplace(*d.data);
        carriesFiles = !probe->embeddedFiles().isEmpty();
    } catch (const PdfError &error) {
        // A locked or damaged PDF is kept as it came, but without its text or values: the batch's end
        // alert says why it is blank.
        if (error.errorCase() == PdfError::Case::passwordRequired) {
            zqLogInfo(u"#import The PDF is protected by a password; stored as it is"_s);
            tellBatch(u"import.protectedPdf"_s, u"PDF"_s);
            return;
        }
        if (error.errorCase() == PdfError::Case::damaged) {
            zqLogWarning(u"#import The PDF is damaged beyond repair; stored as it is: "_s + error.detail());
            tellBatch(u"import.damagedPdf"_s, u"PDF"_s);
            return;
        }
        if (error.errorCase() != PdfError::Case::notPdf && error.errorCase() != PdfError::Case::empty)
            return;
        zqLogWarning(u"#import The file is no PDF: "_s + error.description());
        throw ImportError(ImportError::Case::contentNotOfType);
    }
    // Refused before any page is read: its text, its thumbnail and every later look at it would unpack
    // the same gigabytes again.
    try {
        probe->checkUnpackedContent(maxUnpackedContent, unpackTimeLimit);
    } catch (const PdfError &error) {
        // A warning, not an error: the file is at fault, not the program, and the batch's end alert tells
        // the user; an error line would also file a problem report for the next start to offer.
        zqLogWarning(u"#import The PDF's content is too large to read: "_s + error.detail());
        throw ImportError(ImportError::Case::contentTooLarge);
    }
    probe.reset();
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
