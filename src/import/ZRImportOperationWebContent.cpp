// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmailHTMLForPDF.h"
#include "foundation/ZqLogger.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "import/ZRImportSession.h"
#include "platform/mail/NimMail.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Turns a mail message or other web content into the data that the rest of the import works on.
// processEmailContent parses the raw message, writes its subject, date and address to the
// document, then lets documentAttachment choose: a PDF attachment replaces the operation's data as
// it is, a picture goes on to processImageContent, and with neither the message body is printed to
// PDF. Both routes report their result through d.data and d.uti, which have to change together.
// Failures leave as ImportError.
bool hasExtension(const NimMailAttachment &attachment, std::initializer_list<const char *> extensions)
{
    // Only the text after the last dot counts, in lower case, so "Scan.PDF" gives "pdf". An
    // attachment without a name gives an empty suffix, which matches none of the extensions listed
    // here.
    const QString suffix = QFileInfo(attachment.fileName.value_or(QString())).suffix().toLower();
    return std::any_of(extensions.begin(), extensions.end(), [&](const char *e) {
        return suffix == QLatin1String(e);
    });
}

bool isPdf(const NimMailAttachment &attachment)
{
    if (!attachment.data)
        return false;
    // Type or extension alone is not enough: a file named "a.pdf" that holds HTML fails the header
    // test below, and PDF bytes declared as something else fail here.
    const bool declared = attachment.uti == u"application/pdf"_s || hasExtension(attachment, {"pdf"});
    // Readers accept a PDF header anywhere in the first kilobyte.
    return declared && attachment.data->left(1024).contains("%PDF-");
}

// A picture the body shows (a logo referenced by "cid:") is part of the message, not a document sent.
bool isShownByBody(const NimMailAttachment &attachment, const NimMail &mail)
{
    if (!mail.bodyHTML)
        return false;
    for (const std::optional<QString> &name : {attachment.contentId, attachment.fileName}) {
        // The empty name is skipped because the search text would shrink to "cid:", which matches
        // a body with any embedded picture and would wrongly rule this attachment out.
        if (name && !name->isEmpty() && mail.bodyHTML->contains(u"cid:"_s + *name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isPicture(const NimMailAttachment &attachment, const NimMail &mail)
{
    if (!attachment.data || attachment.data->isEmpty() || isShownByBody(attachment, mail))
        return false;
    const bool declared =
        attachment.uti.value_or(QString()).startsWith("image/"_L1)
        || hasExtension(attachment, {"jpg", "jpeg", "png", "gif", "webp", "bmp", "tif", "tiff", "heic"});
    return declared && ZRImportTypes::looksLikeImage(*attachment.data);
}

// The document a mail brings: its first PDF, else its first picture sent along, else none (the message
// itself is then the document).
const NimMailAttachment *documentAttachment(const NimMail &mail)
{
    // Two full passes make the kind outrank the position: for "photo.jpg" followed by
    // "invoice.pdf" the PDF is returned. The pointer refers into the mail's own list, so the mail
    // has to outlive it.
    for (const NimMailAttachment &attachment : mail.attachments) {
        if (isPdf(attachment))
            return &attachment;
    }
    for (const NimMailAttachment &attachment : mail.attachments) {
        if (isPicture(attachment, mail))
            return &attachment;
    }
    return nullptr;
}

} // namespace

void ZRImportOperationRun::processEmailContent()
{
    if (!d.data || d.data->isEmpty()) {
        zqLogWarning(u"Email without data"_s);
        throw ImportError(ImportError::Case::emailWithoutData);
    }
    const std::optional<NimMail> mail = NimMail::fromData(*d.data);
    // The document is required here since the mail's details are written to it next;
    // convertHTMLToPDF, in contrast, accepts an operation without one.
    if (!mail || !d.doc) {
        zqLogWarning(u"No email instance"_s);
        throw ImportError(ImportError::Case::emailProcessingFailed);
    }
    d.privateMOC->performAndWait([&] {
        d.doc->setTitle(mail->subject.value_or(QString()));
        d.doc->setDayDate(mail->date.value_or(QDateTime()));
        d.doc->setUrlString(mail->urlString.value_or(QString()));
    });
    const bool altMode = d.importSession && d.importSession->isAltMode;
    // In alt mode the attachments are not even looked at, so the message itself becomes the
    // document.
    if (const NimMailAttachment *attachment = altMode ? nullptr : documentAttachment(*mail)) {
        zqLogInfo(u"#import Email handle attachment"_s);
        // Replaces the subject set above, so the document is named after the attached file; the
        // date and address of the mail stay.
        d.privateMOC->performAndWait([&] { d.doc->setTitle(attachment->fileName.value_or(QString())); });
        // From here on the operation holds the attachment instead of the message. Both tests that
        // can select an attachment demand data, so this is never null.
        d.data = attachment->data;
        if (isPdf(*attachment)) {
            d.uti = ZRImportTypes::kindName(ZRImportTypes::Kind::pdf);
            return;
        }
        d.uti = emailAttachmentMimeType(*attachment);
        processImageContent();
        return;
    }
    const std::optional<QString> html = emailHTMLForPDF(*mail);
    if (!html)
        throw ImportError(ImportError::Case::emailProcessingFailed);
    zqWebToPDF mailPrinter;
    // Has to be set before the printer is handed over, as convertHTMLToPDF takes it const and
    // loads with it at once.
    mailPrinter.allowsRemoteLoads = false;
    convertHTMLToPDF(QVariant(*html), mailPrinter);
}

void ZRImportOperationRun::convertHTMLToPDF(const QVariant &content, const zqWebToPDF &webToPDF)
{
    const std::optional<QByteArray> pdf = renderWebContentToPDF(content, webToPDF);
    // An empty result counts as a failure too. Throwing before the assignments below leaves the
    // operation's former data and type untouched.
    if (!pdf || pdf->isEmpty())
        throw ImportError(ImportError::Case::htmlConversionFailed);
    d.data = *pdf;
    d.uti = ZRImportTypes::kindName(ZRImportTypes::Kind::pdf);
    if (d.doc)
        d.privateMOC->performAndWait([&] { d.doc->setOcr(false); });
}

std::optional<QByteArray> ZRImportOperationRun::renderWebContentToPDF(const QVariant &content,
                                                                      const zqWebToPDF &webToPDF)
{
    // The type held by the variant picks the way of loading: an address is requested, a string or
    // bytes are taken as the HTML itself. The mail body arrives as a QString. Any other type gives
    // no result, which convertHTMLToPDF turns into htmlConversionFailed.
    switch (content.typeId()) {
    case QMetaType::QUrl:
        return webToPDF.performSync(zqWebToPDF::urlRequestLoadAction(content.toUrl()));
    case QMetaType::QString:
        return webToPDF.performSync(zqWebToPDF::htmlStringLoadAction(content.toString()));
    case QMetaType::QByteArray:
        return webToPDF.performSync(zqWebToPDF::htmlDataLoadAction(content.toByteArray()));
    default:
        return std::nullopt;
    }
}
